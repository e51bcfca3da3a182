#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console/console_factory.h"
#include "console/shown_text.h"
#include "console/transcript_console.h"
#include "gamefiles/transfer.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "shell/start_up.h"

namespace {

// One line on standard error. The names in it may come from a game's files:
// they are shown as harmlessly as on the screen.
void Complain(const std::string& what, const std::string& reason) {
  bool terminal = ::isatty(STDERR_FILENO) == 1;
  std::string line = "korqun: " + korqun::ShownText(what, terminal) + ": " +
                     korqun::ShownText(reason, terminal) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korqun;
  CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::kHelp:
      std::fwrite(kHelpText.data(), 1, kHelpText.size(), stdout);
      return kExitSuccess;
    case CommandLine::Action::kVersion:
      std::puts(kBanner);
      return kExitSuccess;
    case CommandLine::Action::kUsageError:
      std::fprintf(stderr, "korqun: %s; %s\n", command.error.c_str(), kUsageLine.data());
      return kExitUsage;
    case CommandLine::Action::kPlay:
      break;
  }

  int transcript = -1;  // opened from where the program starts, before any change of folder
  if (command.transcript) {
    if (int error = OpenTranscript(*command.transcript, transcript); error != 0) {
      Complain(*command.transcript, std::strerror(error));
      return kExitUsage;
    }
  }
  RunOptions run;
  run.debugTrace = command.trace;
  run.gameAnswer = command.game;
  std::string changedInto;
  if (command.game) {
    if (std::optional<GamePath> game = SplitGamePath(*command.game)) {
      if (::chdir(game->folder.c_str()) != 0) {
        Complain(game->folder, std::strerror(errno));
        return kExitFailure;
      }
      changedInto = game->folder;
      run.gameAnswer = game->name;
    }
  }

  RunEnd end;
  int transcriptError = 0;  // the first failure to write the transcript
  try {
    std::unique_ptr<Console> console = CreateConsole({command.plain, command.classicColours});
    if (transcript >= 0) {
      console =
          std::make_unique<TranscriptConsole>(std::move(console), transcript, transcriptError);
    }
    end = RunKorqun(*console, RealFileSystem(), run);
  } catch (const std::bad_alloc&) {
    // The console has given the terminal back on the way here. The line is
    // written as it stands: there may be no memory to compose one.
    static constexpr char kOutOfMemory[] = "korqun: out of memory\n";
    [[maybe_unused]] ssize_t written =
        ::write(STDERR_FILENO, kOutOfMemory, sizeof kOutOfMemory - 1);
    return kExitFailure;
  }  // the terminal is given back here, before anything goes to standard error
  if (!end.reason.empty()) Complain(ShownPath(changedInto, end.failedFile), end.reason);
  if (transcriptError != 0) {
    Complain(*command.transcript,
             std::string("the transcript could not be written: ") + std::strerror(transcriptError));
    if (end.exitStatus == kExitSuccess) end.exitStatus = kExitFailure;
  }
  return end.exitStatus;
}
