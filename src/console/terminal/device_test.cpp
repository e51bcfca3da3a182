#include "console/terminal/device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console/stop_signals.h"

namespace korqun {
namespace {

// A stop signal ends a write that a terminal which takes nothing more would
// keep waiting in, and what the terminal can take at once is still written
// after it (what gives the terminal back). In a child, since a stop signal
// stays noted for the rest of the process.
TEST(TerminalDeviceTest, AStopSignalEndsAWriteThatWaits) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallStopSignals();
    int full[2];
    if (::pipe(full) != 0) std::_Exit(10);
    ::fcntl(full[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'f');
    while (::write(full[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(full[1], F_SETFL, 0);
    TerminalDevice stalled(-1, full[1]);
    TerminalDevice open(-1, fds[1]);
    ::raise(SIGTERM);
    stalled.Write("lost");
    open.Write("restored");
    std::_Exit(0);
  }
  ::close(fds[1]);
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_EQ(ended, child) << "the write to the stalled terminal did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  char got[64] = {};
  EXPECT_EQ(::read(fds[0], got, sizeof got), 8);
  EXPECT_EQ(std::string(got), "restored");
  ::close(fds[0]);
}

}  // namespace
}  // namespace korqun
