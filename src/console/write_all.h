// Writing all of a buffer to a file descriptor: the one loop that every
// writer of the programs uses (the back ends, the transcript, the file
// system, korqun-test's child). A write that takes part of the buffer goes
// on with the rest; one that a signal interrupts (EINTR) is tried again.
#pragma once

#include <cstddef>
#include <string_view>

namespace korqun {

enum class WriteEnd { kWritten, kStopped, kFailed };

// How a write waits for a file that takes no more for now. Without `wait`
// the write never stops: an interrupted one is tried again at once, and a
// file set not to wait (EAGAIN) fails it.
struct WriteWaits {
  // Waits until fd takes more; false ends the write with kStopped. Called
  // before every piece when beforeEachPiece is set, and after a write that
  // was interrupted or that the file would have had to wait for (EAGAIN).
  bool (*wait)(int fd) = nullptr;
  bool beforeEachPiece = false;
  std::size_t pieceSize = 0;  // the most bytes one write is given; 0: all that is left
};

// Writes all of bytes, or ends with kStopped (waits.wait said so) or kFailed
// (the errno value in error; EIO for a write that took nothing). Part of
// bytes may have been written then.
WriteEnd WriteAll(int fd, std::string_view bytes, int& error, const WriteWaits& waits = {});

}  // namespace korqun
