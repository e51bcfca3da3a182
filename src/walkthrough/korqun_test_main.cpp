// korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...: plays the
// tests of each walkthrough file and reports every one that fails. Exit
// status 0 when all pass, 1 when one fails, 2 for a usage error or a
// walkthrough that cannot be read.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "console/text/visible_text.h"
#include "files/text.h"
#include "shell/option_table.h"
#include "shell/start_up.h"
#include "walkthrough/walkthrough_file.h"
#include "walkthrough/walkthrough_run.h"

namespace {

namespace fs = std::filesystem;
namespace wt = korqun::walkthrough;

constexpr std::string_view kProgram = "korqun-test";
constexpr std::string_view kUsage =
    "usage: korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...";

// These ids tie the rows of kOptions to the switch in ReadRequest. A new option needs all three:
// without a case there it would be accepted and have no effect.
enum OptionId : int { kGame, kTimeout, kHelp, kVersion };

constexpr korqun::Option kOptions[] = {
    {.id = kGame,
     .name = "--game",
     .argument = "FOLDER",
     .help = "the game to play (by default the folder that holds\n"
             "the walkthrough file)"},
    {.id = kTimeout,
     .name = "--timeout",
     .argument = "SECONDS",
     .help = "the time a test may take (10)"},
    {.id = kHelp, .name = "--help", .shortName = "-h", .help = "show this help"},
    {.id = kVersion, .name = "--version", .help = "show the version"},
};

constexpr std::string_view kHelpHead =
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
Each test plays a copy of the game folder (its links copied as links),
named as the first test answers the start prompt, so a copy of a game
under another name passes its walkthrough; the time limit covers the copy
too.

)";

constexpr std::string_view kHelpTail = R"(
Exit status: 0 when every test passes, 1 when one fails, 2 for a usage
error or a walkthrough that cannot be read.
)";

// Whether standard error is a terminal. main sets it before anything else runs, and ReadRuns
// passes it to VisibleText when it reports a parse error.
bool terminalErrors = false;

// The status returned here travels up through Request::exit or the int that ReadRuns gives back,
// and main exits with it.
int UsageError(std::string_view message) {
  return korqun::ReportUsageError(kProgram, message, kUsage);
}

// Runs inside a signal handler, where little may be done, so it only leaves a request; PlayRuns
// looks for it before each test.
void OnStop(int) {
  wt::RequestStop();
}

// What the command line asks for; `exit` when it is answered already (help,
// version, a usage error).
struct Request {
  std::string game;
  // In seconds. The help text of --timeout names this default too, so the two must change
  // together.
  double timeout = 10;
  std::vector<std::string> files;
  std::optional<int> exit;
};

Request ReadRequest(int argc, char** argv) {
  using Kind = korqun::CommandLineItem::Kind;
  Request request;
  // Returns a copy of the request with the status set, so that each early answer is a single
  // return statement.
  auto done = [&request](int status) {
    request.exit = status;
    return request;
  };
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Items are handled in order, and the first error, --help or --version ends the reading. When an
  // option is repeated, the last value stays.
  for (const korqun::CommandLineItem& item : korqun::ReadCommandLine(kOptions, arguments)) {
    if (item.kind == Kind::kError) return done(UsageError(item.text));
    if (item.kind == Kind::kOperand) {
      request.files.push_back(item.text);
      continue;
    }
    switch (static_cast<OptionId>(item.option->id)) {
      case kHelp:
        std::cout << kHelpHead << korqun::OptionHelp(kOptions) << kHelpTail;
        return done(0);
      case kVersion:
        std::cout << "korqun-test (" << korqun::kBanner << ")\n";
        return done(0);
      case kGame:
        request.game = item.text;
        break;
      case kTimeout: {
        const std::string& seconds = item.text;
        char* end = nullptr;
        request.timeout = std::strtod(seconds.c_str(), &end);
        // An empty value needs its own test, since strtod then leaves `end` at the terminating
        // zero as after a full number. "10s" stops at the "s" and is refused. The negated
        // comparison also refuses NaN, which `<= 0` would let through, and the upper limit refuses
        // "inf".
        if (seconds.empty() || *end != '\0' || !(request.timeout > 0) || request.timeout > 86400) {
          return done(
              UsageError(korqun::OptionValueError(*item.option, "a number of seconds", seconds)));
        }
        break;
      }
    }
  }
  // Checked only after the loop, so that --help and --version work without a file.
  if (request.files.empty()) return done(UsageError("no walkthrough file named"));
  return request;
}

// A walkthrough file read, with the game its tests play and the name its
// copies are played under.
struct Run {
  std::string path;
  std::string game;
  std::string copyName;
  wt::Walkthrough walkthrough;
};

// The folder name that the walkthrough's first test types at the start
// prompt, taken as the prompt takes it; empty when that is no plain folder
// name (quit, a path, an answer the prompt refuses), or the test types none.
std::string TypedGameName(const wt::Walkthrough& walkthrough) {
  if (walkthrough.tests.empty()) return {};
  for (const wt::Step& step : walkthrough.tests.front().steps) {
    if (!step.IsInput()) continue;
    if (step.kind != wt::StepKind::kType) return {};
    const korqun::AnswerItem answer = korqun::ParseAnswerItem(step.text);
    const std::string& name = answer.text;
    const bool plain = answer.alone && !name.empty() && name != "quit" && name != "." &&
                       name != ".." &&
                       name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
    return plain ? name : std::string();
  }
  return {};
}

// Reads every file and finds every game folder before anything is played;
// an exit status when one of them cannot be used.
std::variant<std::vector<Run>, int> ReadRuns(const Request& request) {
  std::vector<Run> runs;
  for (const std::string& path : request.files) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    if (!in || fs::is_directory(path, error)) return UsageError(path + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    wt::ParseResult parsed = wt::ParseWalkthrough(text);
    if (parsed.error) {
      std::string where = path + (parsed.error->line != 0 ? ":" + std::to_string(parsed.error->line)
                                                          : std::string());
      std::cerr << korqun::VisibleText(where + ": " + parsed.error->message, terminalErrors)
                << '\n';
      return korqun::kExitUsage;
    }
    std::string folder = request.game;
    if (folder.empty()) {
      folder = fs::path(path).parent_path().string();
      if (folder.empty()) folder = ".";
    }
    if (!fs::is_regular_file(fs::path(folder) / "int.qun", error)) {
      return UsageError(folder + ": no game here (no int.qun); name the game with --game FOLDER");
    }
    std::string copyName = TypedGameName(*parsed.walkthrough);
    runs.push_back({path, folder, std::move(copyName), std::move(*parsed.walkthrough)});
  }
  return runs;
}

// Plays every test, one line for each and the report of each failure, until
// a stop is requested; then the summary. The exit status.
int PlayRuns(const std::vector<Run>& runs, double timeout) {
  ::signal(SIGINT, OnStop);
  ::signal(SIGTERM, OnStop);
  const bool terminal = ::isatty(1) == 1;
  std::size_t tests = 0;
  std::size_t failed = 0;
  for (const Run& run : runs) {
    for (const wt::Test& test : run.walkthrough.tests) {
      if (wt::StopRequested()) break;
      wt::TestResult result =
          wt::RunTest(test, run.path, {run.game, run.copyName, timeout, terminal});
      ++tests;
      std::cout << korqun::VisibleText((result.passed ? "PASS  " : "FAIL  ") + test.name, terminal)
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

}  // namespace

int main(int argc, char** argv) {
  terminalErrors = ::isatty(2) == 1;
  const Request request = ReadRequest(argc, argv);
  if (request.exit) return *request.exit;
  std::variant<std::vector<Run>, int> runs = ReadRuns(request);
  // An int here means that the reason has been printed already, so only the status is left to
  // return.
  if (const int* status = std::get_if<int>(&runs)) return *status;
  return PlayRuns(std::get<std::vector<Run>>(runs), request.timeout);
}
