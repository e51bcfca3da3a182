// korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...: plays the
// tests of each walkthrough file and reports every one that fails. Exit
// status 0 when all pass, 1 when one fails, 2 for a usage error or a
// walkthrough that cannot be read.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/shown_text.h"
#include "shell/start_up.h"
#include "walkthrough/walkthrough_file.h"
#include "walkthrough/walkthrough_run.h"

namespace {

namespace fs = std::filesystem;
namespace wt = korqun::walkthrough;

constexpr std::string_view kUsage =
    "usage: korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...";

constexpr std::string_view kHelp =
    R"(usage: korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...
Plays the tests of each walkthrough file through the plain back end and
checks what the game prints. Each test runs on a fresh copy of the game
folder in a temporary folder: the game folder is never written.

A walkthrough file holds tests; each begins with a line "* name":
  > lighthouse        a typed line (the first answers the start prompt)
  >                   an empty typed line
  > (key)             a key at a pause
  >3 wait             the line typed three times (>3 (key): three keys)
  The Jetty           a text the output must hold
  /score: \d+/        a pattern it must match, in RE2's syntax (/.../i: any case)
  !I don`t know       a text it must not hold (!/.../: a pattern)
  \> text             a text that begins with one of the marks above
  # note              ignored, as are empty lines
A check looks at the output since the last typed line, key or text found,
up to the point where the game waits again.
Each test plays a copy of the game folder (its links copied as links);
the time limit covers the copy too.

  --game FOLDER      the game to play (by default the folder that holds
                     the walkthrough file)
  --timeout SECONDS  the time a test may take (10)
  -h, --help         show this help
  --version          show the version

Exit status: 0 when every test passes, 1 when one fails, 2 for a usage
error or a walkthrough that cannot be read.
)";

bool terminalErrors = false;

int UsageError(std::string_view message) {
  std::cerr << korqun::ShownText("korqun-test: " + std::string(message), terminalErrors) << "; "
            << kUsage << '\n';
  return 2;
}

void OnStop(int) {
  wt::RequestStop();
}

}  // namespace

int main(int argc, char** argv) {
  terminalErrors = ::isatty(2) == 1;
  std::string game;
  double timeout = 10;
  std::vector<std::string> files;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view option) -> std::optional<std::string> {
      if (arg.substr(0, option.size() + 1) == std::string(option) + "=") {
        return std::string(arg.substr(option.size() + 1));
      }
      if (arg == option && i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    if (optionsEnd || arg.empty() || arg.front() != '-' || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--version") {
      std::cout << "korqun-test (" << korqun::kBanner << ")\n";
      return 0;
    } else if (arg.substr(0, 6) == "--game") {
      auto folder = value("--game");
      if (!folder) return UsageError("--game needs a folder");
      game = *folder;
    } else if (arg.substr(0, 9) == "--timeout") {
      auto seconds = value("--timeout");
      if (!seconds) return UsageError("--timeout needs a number of seconds");
      char* end = nullptr;
      timeout = std::strtod(seconds->c_str(), &end);
      if (seconds->empty() || *end != '\0' || !(timeout > 0) || timeout > 86400) {
        return UsageError("--timeout " + *seconds + ": not a number of seconds");
      }
    } else {
      return UsageError("unknown option " + std::string(arg));
    }
  }
  if (files.empty()) return UsageError("no walkthrough file named");

  // Every file is read and every game folder found before anything is played.
  struct Run {
    std::string path;
    std::string game;
    wt::Walkthrough walkthrough;
  };
  std::vector<Run> runs;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    if (!in || fs::is_directory(path, error)) return UsageError(path + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    wt::ParseResult parsed = wt::ParseWalkthrough(text);
    if (parsed.error) {
      std::string where = path + (parsed.error->line != 0 ? ":" + std::to_string(parsed.error->line)
                                                          : std::string());
      std::cerr << korqun::ShownText(where + ": " + parsed.error->message, terminalErrors) << '\n';
      return 2;
    }
    std::string folder = game;
    if (folder.empty()) {
      folder = fs::path(path).parent_path().string();
      if (folder.empty()) folder = ".";
    }
    if (!fs::is_regular_file(fs::path(folder) / "int.qun", error)) {
      return UsageError(folder + ": no game here (no int.qun); name the game with --game FOLDER");
    }
    runs.push_back({path, folder, std::move(*parsed.walkthrough)});
  }

  ::signal(SIGINT, OnStop);
  ::signal(SIGTERM, OnStop);
  const bool terminal = ::isatty(1) == 1;
  std::size_t tests = 0;
  std::size_t failed = 0;
  for (const Run& run : runs) {
    for (const wt::Test& test : run.walkthrough.tests) {
      if (wt::StopRequested()) break;
      wt::TestResult result = wt::RunTest(test, run.path, {run.game, timeout, terminal});
      ++tests;
      std::cout << korqun::ShownText((result.passed ? "PASS  " : "FAIL  ") + test.name, terminal)
                << '\n'
                << result.report << std::flush;
      if (!result.passed) ++failed;
    }
  }
  if (failed == 0) {
    std::cout << (tests == 1 ? "1 test passed\n" : std::to_string(tests) + " tests passed\n");
  } else {
    std::cout << failed << " of " << tests << (tests == 1 ? " test failed\n" : " tests failed\n");
  }
  if (wt::StopRequested()) return 1;
  return failed == 0 ? 0 : 1;
}
