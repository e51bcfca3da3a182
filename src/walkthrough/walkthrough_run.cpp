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
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "console/shown_text.h"
#include "gamefiles/file_system.h"
#include "shell/driver.h"
#include "walkthrough/walkthrough_console.h"

namespace korqun::walkthrough {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> stopRequested{false};

constexpr std::size_t kLastLines = 8;

// The game folder's regular files and folders; links are followed, and
// anything else (a FIFO, a device) is left out so that no read can hang.
void CopyGame(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    std::error_code error;
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory(error)) {
      CopyGame(entry.path(), target);
    } else if (entry.is_regular_file(error)) {
      fs::copy_file(entry.path(), target);
    }
  }
}

std::string Report(const std::string& path, std::size_t line, const std::string& expected,
                   const std::string& got, std::string_view output, bool terminal) {
  std::string report =
      ShownText(path + ":" + std::to_string(line) + ": expected " + expected + " ; got " + got,
                terminal) +
      "\n";
  if (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  std::vector<std::string_view> lines;
  while (!output.empty() && lines.size() < kLastLines) {
    std::size_t start = output.rfind('\n');
    start = start == std::string_view::npos ? 0 : start + 1;
    lines.push_back(output.substr(start));
    output = output.substr(0, start == 0 ? 0 : start - 1);
  }
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    report += "    | " + ShownText(*it, terminal) + "\n";
  }
  return report;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The child: plays the test in `folder` and sends its report down `out`.
[[noreturn]] void PlayInChild(const Test& test, const std::string& path, const fs::path& folder,
                              const fs::path& transcriptPath, int out, bool terminal) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  if (::chdir(folder.c_str()) != 0) std::_Exit(3);
  int transcriptFd = ::open(transcriptPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::size_t written = 0;
  std::size_t lastLine = 0;
  WalkthroughConsole console(test, [&](std::string_view transcript, std::size_t line) {
    if (transcriptFd >= 0 && WriteAll(transcriptFd, transcript.substr(written))) {
      written = transcript.size();
    }
    if (line != lastLine) {
      lastLine = line;
      WriteAll(out, "line " + std::to_string(line) + "\n");
    }
  });
  RunKorqun(console, RealFileSystem());
  console.Finish();
  int status = 0;
  if (const auto& failure = console.failure()) {
    WriteAll(out, "report\n" + Report(path, failure->line, failure->expected, failure->got,
                                      failure->output, terminal));
    status = 1;
  }
  ::close(out);
  if (transcriptFd >= 0) ::close(transcriptFd);
  std::exit(status);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Seconds(double seconds) {
  std::string text = std::to_string(seconds);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + (text == "1" ? " second" : " seconds");
}

}  // namespace

void RequestStop() {
  stopRequested = true;
}

bool StopRequested() {
  return stopRequested;
}

TestResult RunTest(const Test& test, const std::string& path, const RunOptions& options) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korqun-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    return {false, "korqun-test: cannot make a temporary folder: " +
                       std::string(std::strerror(errno)) + "\n"};
  }
  const fs::path scratch = pattern;
  TestResult result;
  auto cleanUp = [&scratch] {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  };
  const fs::path game = fs::weakly_canonical(fs::absolute(options.game));
  try {
    CopyGame(game, scratch / game.filename());
  } catch (const fs::filesystem_error& error) {
    cleanUp();
    return {false, "korqun-test: cannot copy the game folder: " + std::string(error.what()) + "\n"};
  }
  const fs::path transcriptPath = scratch / "transcript";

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
    PlayInChild(test, path, scratch, transcriptPath, pipeFds[1], options.terminal);
  }
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    cleanUp();
    return {false, "korqun-test: " + std::string(std::strerror(errno)) + "\n"};
  }

  // Everything the child sends: "line N" as it goes, then "report" and the
  // report of a failure.
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.timeout));
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || StopRequested()) {
      timedOut = true;
      break;
    }
    pollfd poller{pipeFds[0], POLLIN, 0};
    int ready = ::poll(&poller, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  std::size_t reportAt = received.find("report\n");
  std::size_t line = test.line;
  for (std::size_t at = received.find("line "); at < reportAt;
       at = received.find("line ", at + 1)) {
    line = std::strtoul(received.c_str() + at + 5, nullptr, 10);
  }
  if (timedOut) {
    result.report = Report(path, line, "the test to end within " + Seconds(options.timeout),
                           StopRequested() ? "a stop request" : "no end: the game was stopped",
                           ReadFile(transcriptPath), options.terminal);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.passed = true;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && reportAt != std::string::npos) {
    result.report = received.substr(reportAt + 7);
  } else {
    std::string got = WIFSIGNALED(status)
                          ? "a crash (signal " + std::to_string(WTERMSIG(status)) + ": " +
                                strsignal(WTERMSIG(status)) + ")"
                          : "an end with status " + std::to_string(WEXITSTATUS(status));
    result.report =
        Report(path, line, "the game to go on", got, ReadFile(transcriptPath), options.terminal);
  }
  cleanUp();
  return result;
}

}  // namespace korqun::walkthrough
