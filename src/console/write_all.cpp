/*
 * Writes in a loop until the view is empty, dropping from its front what each write took: with
 * pieceSize 4, ten bytes go as 4, 4 and 2 if no write falls short.
 */
#include "console/write_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korqun {

WriteEnd WriteAll(int fd, std::string_view bytes, int& error, const WriteWaits& waits) {
  const bool waitEach = waits.wait != nullptr && waits.beforeEachPiece;
  bool wait = waitEach;
  while (!bytes.empty()) {
    if (wait && !waits.wait(fd)) return WriteEnd::kStopped;
    // A wait caused by an interrupted write lasts one pass; the next follows beforeEachPiece
    // again.
    wait = waitEach;
    const std::size_t piece =
        waits.pieceSize == 0 ? bytes.size() : std::min(bytes.size(), waits.pieceSize);
    ssize_t n = ::write(fd, bytes.data(), piece);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || (errno == EAGAIN && waits.wait != nullptr))) {
      wait = waits.wait != nullptr;  // interrupted, or a file set not to wait: wait here
    } else {
      // A return of 0 sets no errno, so reading it then would report a stale value.
      error = n < 0 ? errno : EIO;
      return WriteEnd::kFailed;
    }
  }
  return WriteEnd::kWritten;
}

}  // namespace korqun
