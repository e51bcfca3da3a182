#include "walkthrough/walkthrough_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/text/visible_text.h"
#include "console/write_all.h"
#include "files/file_system.h"
#include "shell/driver.h"
#include "walkthrough/output_tail.h"
#include "walkthrough/walkthrough_console.h"

namespace korqun::walkthrough {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> stopRequested{false};

constexpr std::size_t kLastLines = 8;

// How the child ends: passed, failed (it sent a report), the game could not
// be copied (it sent an error), the copy could not be entered.
constexpr int kChildPassed = 0;
constexpr int kChildFailed = 1;
constexpr int kChildCannotCopy = 2;
constexpr int kChildCannotEnter = 3;

// The game folder's regular files and folders, and its symbolic links as
// links that lead where they lead in the game folder: a relative one is made
// to start from the folder that holds the original (`from` is free of links).
// Nothing is read through a link, so a link to a large folder or to itself
// costs nothing. Anything else (a FIFO, a device) is left out so that no
// read can hang.
void CopyGame(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    std::error_code error;
    const fs::path target = to / entry.path().filename();
    const fs::file_status status = entry.symlink_status(error);
    if (fs::is_symlink(status)) {
      fs::path leadsTo = fs::read_symlink(entry.path());
      if (leadsTo.is_relative()) leadsTo = from / leadsTo;
      fs::create_symlink(leadsTo, target);
    } else if (fs::is_directory(status)) {
      CopyGame(entry.path(), target);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), target);
    }
  }
}

std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The failure line, then the last lines of `output`, oldest first. `dropped`
// bytes of output came before `output` and were not kept; `checkLost` of
// them belonged to what the failing check looks at.
std::string Report(const std::string& path, std::size_t line, const std::string& expected,
                   const std::string& got, std::string_view output, std::size_t dropped,
                   std::size_t checkLost, bool terminal) {
  std::string report =
      VisibleText(path + ":" + std::to_string(line) + ": expected " + expected + " ; got " + got,
                  terminal) +
      "\n";
  if (checkLost != 0) {
    report += "    [this check saw only the last " + Bytes(kKeptOutput) +
              " of the output it looks at: the " + Bytes(checkLost) +
              " before them were not kept]\n";
  }
  if (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  std::vector<std::string_view> lines;
  bool fromStart = false;  // the first line quoted begins where `output` does
  while (!output.empty() && lines.size() < kLastLines) {
    std::size_t start = output.rfind('\n');
    start = start == std::string_view::npos ? 0 : start + 1;
    lines.push_back(output.substr(start));
    fromStart = start == 0;
    output = output.substr(0, start == 0 ? 0 : start - 1);
  }
  if (dropped != 0 && (fromStart || lines.empty())) {
    report += "    [" + Bytes(dropped) + " of output before these lines were not kept]\n";
  }
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    report += "    | " + VisibleText(*it, terminal) + "\n";
  }
  return report;
}

// Sends a message to the parent; what a parent that has gone misses is lost.
void Send(int fd, std::string_view message) {
  int error = 0;
  WriteAll(fd, message, error);
}

// The child: copies the game to `copy` in the scratch folder, plays the test
// there and sends down `out` "copied", then "line N" as it goes, then
// "report" and the report of a failure; or "error" and why the game could
// not be copied.
[[noreturn]] void PlayInChild(const Test& test, const std::string& path, const fs::path& game,
                              const fs::path& copy, OutputTail& tail, int out, bool terminal) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  const fs::path scratch = copy.parent_path();
  try {
    CopyGame(game, copy);
  } catch (const fs::filesystem_error& error) {
    Send(out, "error\ncannot copy the game folder: " + std::string(error.what()));
    std::_Exit(kChildCannotCopy);
  }
  Send(out, "copied\n");
  if (::chdir(scratch.c_str()) != 0) std::_Exit(kChildCannotEnter);
  std::size_t lastLine = 0;
  WalkthroughConsole console(test,
                             [&](std::string_view kept, std::size_t dropped, std::size_t line) {
                               tail.Update(dropped, kept);
                               if (line != lastLine) {
                                 lastLine = line;
                                 Send(out, "line " + std::to_string(line) + "\n");
                               }
                             });
  RunKorqun(console, RealFileSystem());
  console.Finish();
  int status = kChildPassed;
  if (const auto& failure = console.failure()) {
    Send(out, "report\n" + Report(path, failure->line, failure->expected, failure->got,
                                  failure->output, failure->dropped, failure->checkLost, terminal));
    status = kChildFailed;
  }
  ::close(out);
  std::exit(status);
}

std::string Seconds(double seconds) {
  std::string text = std::to_string(seconds);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + (text == "1" ? " second" : " seconds");
}

// A fresh folder under $TMPDIR (or /tmp); nothing, with errno set, when
// none can be made.
std::optional<fs::path> MakeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korqun-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

// What the child sends, taken a line at a time until its report or its
// error begins; that is kept whole.
class ChildMessages {
 public:
  explicit ChildMessages(std::size_t firstLine) : line_(firstLine) {}

  void Take(const char* data, std::size_t size) {
    if (rest_ != nullptr) {
      rest_->append(data, size);
      return;
    }
    pending_.append(data, size);
    for (std::size_t end; rest_ == nullptr && (end = pending_.find('\n')) != std::string::npos;) {
      const std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (message == "copied") {
        copied_ = true;
      } else if (message.rfind("line ", 0) == 0) {
        line_ = std::strtoul(message.c_str() + 5, nullptr, 10);
      } else if (message == "report" || message == "error") {
        rest_ = message == "report" ? &report_ : &error_;
        rest_->swap(pending_);
      }
    }
  }

  bool copied() const { return copied_; }
  // The walkthrough line the game had come to.
  std::size_t line() const { return line_; }
  // The report of a failure, or the reason the game could not be copied,
  // when the child began to send one.
  const std::string* report() const { return rest_ == &report_ ? &report_ : nullptr; }
  const std::string* error() const { return rest_ == &error_ ? &error_ : nullptr; }

 private:
  std::string pending_;
  std::string report_;
  std::string error_;
  std::string* rest_ = nullptr;  // &report_ or &error_ once one has begun
  bool copied_ = false;
  std::size_t line_;
};

// Reads the child's messages from `fd` until it closes its end, the
// deadline passes or a stop is requested; then kills a child that is late,
// reaps it and takes what it sent last. The child's wait status, and
// whether it ran out of time.
std::pair<int, bool> WatchChild(pid_t child, int fd, std::chrono::steady_clock::time_point deadline,
                                ChildMessages& messages) {
  char buffer[4096];
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || StopRequested()) {
      timedOut = true;
      break;
    }
    pollfd poller{fd, POLLIN, 0};
    int ready = ::poll(&poller, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    messages.Take(buffer, static_cast<std::size_t>(n));
  }
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // What a stopped child sent last (at most a pipe's buffer) says how far it came.
  for (ssize_t n; timedOut && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    messages.Take(buffer, static_cast<std::size_t>(n));
  }
  return {status, timedOut};
}

// The result of a test from the way its child ended and what it sent.
TestResult Verdict(int status, bool timedOut, const ChildMessages& messages, const OutputTail& tail,
                   const std::string& path, const RunOptions& options) {
  TestResult result;
  if (timedOut) {
    std::string got = StopRequested()     ? "a stop request"
                      : messages.copied() ? "no end: the game was stopped"
                                          : "no end: the copy of the game folder was stopped";
    result.report =
        Report(path, messages.line(), "the test to end within " + Seconds(options.timeout), got,
               tail.Text(), tail.Dropped(), 0, options.terminal);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kChildPassed) {
    result.passed = true;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kChildFailed && messages.report()) {
    result.report = *messages.report();
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kChildCannotCopy && messages.error()) {
    result.report = VisibleText("korqun-test: " + *messages.error(), options.terminal) + "\n";
  } else {
    std::string got = WIFSIGNALED(status)
                          ? "a crash (signal " + std::to_string(WTERMSIG(status)) + ": " +
                                strsignal(WTERMSIG(status)) + ")"
                          : "an end with status " + std::to_string(WEXITSTATUS(status));
    result.report = Report(path, messages.line(), "the game to go on", got, tail.Text(),
                           tail.Dropped(), 0, options.terminal);
  }
  return result;
}

}  // namespace

void RequestStop() {
  stopRequested = true;
}

bool StopRequested() {
  return stopRequested;
}

TestResult RunTest(const Test& test, const std::string& path, const RunOptions& options) {
  // The time limit covers the copy of the game as well as the play.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.timeout));
  const std::optional<fs::path> scratch = MakeScratchFolder();
  if (!scratch) {
    return {false, "korqun-test: cannot make a temporary folder: " +
                       std::string(std::strerror(errno)) + "\n"};
  }
  auto cleanUp = [&scratch] {
    std::error_code ignored;
    fs::remove_all(*scratch, ignored);
  };
  const fs::path game = fs::weakly_canonical(fs::absolute(options.game));
  OutputTail tail(kKeptOutput);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    cleanUp();
    return {false, "korqun-test: " + std::string(std::strerror(errno)) + "\n"};
  }
  std::cout.flush();
  std::cerr.flush();
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const fs::path copy =
        *scratch / (options.copyName.empty() ? game.filename() : fs::path(options.copyName));
    PlayInChild(test, path, game, copy, tail, pipeFds[1], options.terminal);
  }
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    cleanUp();
    return {false, "korqun-test: " + std::string(std::strerror(errno)) + "\n"};
  }
  ChildMessages messages(test.line);
  const auto [status, timedOut] = WatchChild(child, pipeFds[0], deadline, messages);
  ::close(pipeFds[0]);
  TestResult result = Verdict(status, timedOut, messages, tail, path, options);
  cleanUp();
  return result;
}

}  // namespace korqun::walkthrough
