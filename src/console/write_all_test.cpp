#include "console/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace korqun {
namespace {

extern "C" void Interrupted(int) {}

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  void Fill() const {
    ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
    std::string block(4096, 'f');
    while (::write(write, block.data(), block.size()) > 0) {
    }
  }
  std::string Drain() const {
    ::fcntl(read, F_SETFL, ::fcntl(read, F_GETFL) | O_NONBLOCK);
    std::string got;
    char buffer[65536];
    for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  }
  int read = -1;
  int write = -1;
};

// A write into a pipe that a slow reader empties, interrupted again and again
// by a signal: every byte arrives once and in order.
TEST(WriteAllTest, GoesOnAfterInterruptedAndShortWrites) {
  struct sigaction action {
  }, before{};
  action.sa_handler = Interrupted;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write returns early
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  std::string bytes;
  for (int i = 0; bytes.size() < (1 << 20); ++i) bytes += std::to_string(i) + ' ';
  Pipe pipe;
  std::atomic<bool> done = false;
  const pthread_t writer = pthread_self();
  std::string got;
  std::thread reader([&] {
    char buffer[1000];
    while (got.size() < bytes.size()) {
      pthread_kill(writer, SIGUSR1);
      ssize_t n = ::read(pipe.read, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    while (!done) pthread_kill(writer, SIGUSR1), std::this_thread::yield();
  });
  int error = 0;
  WriteEnd end = WriteAll(pipe.write, bytes, error);
  done = true;
  ::close(pipe.write);  // the reader sees the end, however far the write came
  pipe.write = -1;
  reader.join();
  sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(end, WriteEnd::kWritten);
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size() << " bytes";
}

TEST(WriteAllTest, AFailedWriteTellsItsReason) {
  Pipe pipe;
  ::close(pipe.read);
  pipe.read = -1;
  auto before = std::signal(SIGPIPE, SIG_IGN);
  int error = 0;
  EXPECT_EQ(WriteAll(pipe.write, "lost", error), WriteEnd::kFailed);
  EXPECT_EQ(error, EPIPE);
  std::signal(SIGPIPE, before);
  error = 0;
  EXPECT_EQ(WriteAll(-1, "x", error), WriteEnd::kFailed);
  EXPECT_EQ(error, EBADF);
}

// A file that would make the write wait: without a way to wait the write
// fails; with one, it waits there and ends when the wait says so.
TEST(WriteAllTest, AFullFileIsWaitedForOnlyWithAWait) {
  static Pipe* full;
  static int waits;
  Pipe pipe;
  pipe.Fill();
  full = &pipe;
  int error = 0;
  EXPECT_EQ(WriteAll(pipe.write, "more", error), WriteEnd::kFailed);
  EXPECT_EQ(error, EAGAIN);

  waits = 0;
  WriteWaits stop{[](int) {
                    ++waits;
                    return false;
                  },
                  false, 0};
  EXPECT_EQ(WriteAll(pipe.write, "more", error, stop), WriteEnd::kStopped);
  EXPECT_EQ(waits, 1);

  // Waited for before every piece of at most pieceSize bytes: 3 pieces here.
  waits = 0;
  WriteWaits drain{[](int) {
                     ++waits;
                     full->Drain();
                     return true;
                   },
                   true, 4};
  EXPECT_EQ(WriteAll(pipe.write, "0123456789", error, drain), WriteEnd::kWritten);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(pipe.Drain(), "89");  // the pieces before were drained by the waits
}

}  // namespace
}  // namespace korqun
