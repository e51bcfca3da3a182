#include "console/terminal/device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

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

// The keys a device reads from bytes that have all come, one read for each
// use in turn: "a" for a text key, "|" for Enter, "?" for any other.
std::string KeysRead(const std::string& bytes, const std::vector<KeyUse>& uses) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  if (::write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return "not written";
  }
  TerminalDevice device(fds[0], -1);
  std::string got;
  for (KeyUse use : uses) {
    Key key;
    while (device.Next(key, use) != InputEvent::kKey) {
    }
    got += key.kind == KeyKind::kText ? key.text : key.kind == KeyKind::kEnter ? "|" : "?";
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return got;
}

// A paste never answers a wait: its bytes are set aside for the lines read
// next, which take them before what came after them, so that no key of a
// paste is lost and its lines come in order.
TEST(TerminalDeviceTest, APasteIsLineInputOnly) {
  constexpr auto kLine = KeyUse::kLine;
  constexpr auto kAnswer = KeyUse::kAnswer;
  const std::string start = "\x1b[200~";
  const std::string end = "\x1b[201~";
  struct Case {
    std::string bytes;
    std::vector<KeyUse> uses;
    std::string keys;
  } cases[] = {
      // Without the marks every key answers, as it always has.
      {"help", {kAnswer, kLine, kLine}, "hel"},
      {start + "help\r" + end + "x", {kAnswer, kLine, kLine, kLine, kLine, kLine}, "xhelp|"},
      // A paste that a line has begun to take: the rest waits for the next line.
      {start + "ab\rcd\r" + end + "xy",
       {kLine, kLine, kLine, kAnswer, kLine, kLine, kLine, kLine},
       "ab|xcd|y"},
      // Two waits in a row, each answered by the key typed after a paste.
      {start + "a" + end + "x" + start + "b" + end + "y", {kAnswer, kAnswer, kLine, kLine}, "xyab"},
      // Keys typed inside a paste's marks are pasted text too; an Escape
      // inside a paste does not end it.
      {start + "\x1b[5~q" + end + "z", {kAnswer, kLine, kLine}, "z?q"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysRead(c.bytes, c.uses), c.keys) << c.bytes;
}

}  // namespace
}  // namespace korqun
