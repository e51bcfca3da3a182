#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "console/kept/screen_keeper.h"
#include "console/plain/input_record.h"
#include "console/plain/replay_console.h"
#include "console/plain/transcript_console.h"
#include "console/text/visible_text.h"
#include "files/paths.h"
#include "gamefiles/transfer.h"
#include "shell/command_line.h"
#include "shell/console_factory.h"
#include "shell/driver.h"
#include "shell/game_search.h"
#include "shell/kept_terminal_game.h"
#include "shell/kept_transcripts.h"
#include "shell/settings.h"
#include "shell/start_up.h"
#include "shell/write_watch.h"

namespace {

using namespace korqun;

// One line on standard error. The names in it may come from a game's files:
// they are shown as harmlessly as on the screen.
void SayOnError(const std::string& text) {
  std::string line = "korqun: " + VisibleText(text, ::isatty(STDERR_FILENO) == 1) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Complain(const std::string& what, const std::string& reason) {
  SayOnError(what + ": " + reason);
}

// One column of --list: the visible form, and a tab too in caret form, so
// that a game's name or title cannot make columns of its own.
std::string ListColumn(std::string_view text, bool terminal) {
  std::string column;
  for (char c : VisibleText(text, terminal)) {
    if (c == '\t') {
      AppendCaretForm(column, static_cast<unsigned char>(c));
    } else {
      column += c;
    }
  }
  return column;
}

int ListGames(const Environment& environment) {
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  for (const FoundGame& game : GamesHereAndInstalled(RealFileSystem(), environment)) {
    std::string line = ListColumn(game.name, terminal) + "\t" + ListColumn(game.title, terminal) +
                       "\t" + ListColumn(game.path, terminal) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return kExitSuccess;
}

// The folder of the game named on the command line, where it is looked for.
std::string NamedGamePath(const CommandLine& command, const Environment& environment) {
  const GamePath place =
      PlaceOfGame(RealFileSystem(), *command.game, command.gamePath, environment);
  return place.folder.empty() ? place.name : JoinedPath(place.folder, place.name);
}

// The named game's folder at `path` cannot be used: a game that is not
// there gets the names it may have meant and the folders searched, when
// there are any; any other failure, the path and its reason.
int NamedGameFailed(const CommandLine& command, const Environment& environment,
                    const std::string& path, int error) {
  std::vector<std::string> notFound;
  if (error == ENOENT && !command.gamePath) {
    notFound = GameNotFoundLines(RealFileSystem(), *command.game, true, environment);
  }
  for (const std::string& line : notFound) SayOnError(line);
  if (notFound.empty()) Complain(path, std::strerror(error));
  return kExitFailure;
}

// Prints the folder that holds a game's state files and saved games.
int ShowWhere(const CommandLine& command, const Environment& environment) {
  const std::string path = NamedGamePath(command, environment);
  std::vector<std::string> where;
  if (int error = StateFoldersOf(RealFileSystem(), path, environment, where)) {
    return NamedGameFailed(command, environment, path, error);
  }
  for (const std::string& folder : where) {
    const std::string line = VisibleText(folder, ::isatty(STDOUT_FILENO) == 1) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return kExitSuccess;
}

// The transcripts kept of a game, newest first: path, date and last room.
int ListTranscripts(const CommandLine& command, const Environment& environment) {
  const std::string path = NamedGamePath(command, environment);
  std::string real;
  if (int error = RealFileSystem().RealPath(path, real)) {
    return NamedGameFailed(command, environment, path, error);
  }
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  for (const KeptTranscript& kept : TranscriptsOf(RealFileSystem(), StateHome(environment), real)) {
    std::tm local{};
    ::localtime_r(&kept.began, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    std::string line = VisibleText(kept.path, terminal) + "\t" + date + "\t" +
                       VisibleText(kept.room, terminal) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return kExitSuccess;
}

// The hooks of a run in a terminal: its game kept, and its transcript, each
// when there is one.
void KeepTerminalRun(RunOptions& run, KeptTerminalGame* kept, TranscriptKeeper* transcripts) {
  run.gameChosen = [kept, transcripts](Game& game) -> std::optional<PromptSnapshot> {
    if (transcripts != nullptr) transcripts->GameChosen(game);
    return kept != nullptr ? kept->GameChosen(game) : std::nullopt;
  };
  run.watch.atPrompt = [kept, transcripts](Game& game) {
    if (kept != nullptr) kept->AtPrompt(game);
    if (transcripts != nullptr) transcripts->AtPrompt(game);
  };
  run.watch.gameOver = [kept] {
    if (kept != nullptr) kept->GameOver();
  };
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::kHelp: {
      const std::string help = HelpText();
      std::fwrite(help.data(), 1, help.size(), stdout);
      return kExitSuccess;
    }
    case CommandLine::Action::kVersion:
      std::puts(kBanner);
      return kExitSuccess;
    case CommandLine::Action::kUsageError:
      return ReportUsageError("korqun", command.error, kUsageLine);
    case CommandLine::Action::kList:
      return ListGames(ProcessEnvironment());
    case CommandLine::Action::kWhere:
      return ShowWhere(command, ProcessEnvironment());
    case CommandLine::Action::kTranscripts:
      return ListTranscripts(command, ProcessEnvironment());
    case CommandLine::Action::kPlay:
      break;
  }
  const Environment environment = ProcessEnvironment();
  SettingsRead settings;
  if (!command.noConfig) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    settings = ReadSettingsFile(
        SettingsPath(configHome != nullptr ? std::optional<std::string>(configHome) : std::nullopt,
                     environment.home));
    command.screenReader = command.screenReader || settings.settings.screenReader;
  }

  int transcript = -1;  // opened from where the program starts, before any change of folder
  if (command.transcript) {
    if (int error = OpenTranscript(*command.transcript, transcript); error != 0) {
      Complain(*command.transcript, std::strerror(error));
      return kExitUsage;
    }
  }
  std::vector<ReplayInput> replayed;  // read before a record of the same file empties it
  if (command.replay) {
    if (int error = ReadReplay(*command.replay, replayed); error != 0) {
      Complain(*command.replay, std::strerror(error));
      return kExitUsage;
    }
    // Its first typed line answered the start prompt: a GAME given here answers it now.
    if (command.game && !replayed.empty() && !replayed.front().key) {
      if (--replayed.front().times == 0) replayed.erase(replayed.begin());
    }
  }
  int record = -1;
  if (command.record) {
    if (int error = OpenRecord(*command.record, record); error != 0) {
      Complain(*command.record, std::strerror(error));
      return kExitUsage;
    }
  }
  RunOptions run;
  run.debugTrace = command.trace;
  run.gameAnswer = command.game;
  run.stateHome = StateHome(environment);
  run.installedFolders = InstalledGameFolders(environment);
  std::string changedInto;
  if (command.game) {
    GamePath game = PlaceOfGame(RealFileSystem(), *command.game, command.gamePath, environment);
    if (!game.folder.empty()) {
      if (::chdir(game.folder.c_str()) != 0) {
        Complain(game.folder, std::strerror(errno));
        return kExitFailure;
      }
      changedInto = game.folder;
      run.gameAnswer = game.name;
    }
  }

  RunEnd end;
  int transcriptError = 0;      // the first failure to write the transcript
  int keptTranscriptError = 0;  // a kept transcript that fails only ends there
  int recordError = 0;
  try {
    ChosenConsole chosen =
        CreateConsole({command.plain, command.classicColours, command.screenReader});
    std::unique_ptr<Console> console = std::move(chosen.console);
    if (transcript >= 0) {
      console =
          std::make_unique<TranscriptConsole>(std::move(console), transcript, transcriptError);
    }
    // A game played in a terminal is kept at every prompt, to go on with
    // after a kill, and so is its transcript; piped input keeps neither and
    // is asked nothing.
    WriteWatch files(RealFileSystem());
    std::optional<TranscriptKeeper> transcripts;
    std::optional<KeptTerminalGame> kept;
    if (chosen.terminal) {
      if (settings.settings.transcripts) {
        auto written = std::make_unique<TranscriptConsole>(std::move(console), keptTranscriptError);
        TranscriptConsole* to = written.get();
        transcripts.emplace(RealFileSystem(), run.stateHome, [to](int fd) { to->Begin(fd); });
        console = std::move(written);
      }
      // A run that replays or records plays from the start: the kept game
      // is left for another run.
      if (!command.replay && !command.record) {
        auto screen = std::make_unique<ScreenKeeper>(std::move(console));
        kept.emplace(RealFileSystem(), files, *screen, run.stateHome, chosen.paging);
        console = std::move(screen);
      }
      KeepTerminalRun(run, kept ? &*kept : nullptr, transcripts ? &*transcripts : nullptr);
    }
    if (command.replay) {
      // What the player saw already goes by without [MORE].
      std::function<void()> handOver;
      if (chosen.paging && !replayed.empty()) {
        chosen.paging(false);
        handOver = [paging = chosen.paging] { paging(true); };
      }
      console = std::make_unique<ReplayConsole>(std::move(console), std::move(replayed),
                                                std::move(handOver));
    }
    if (record >= 0) {
      auto recording = std::make_unique<RecordingConsole>(std::move(console), record, recordError);
      if (command.game) recording->RecordTyped(run.gameAnswer.value_or(""));
      console = std::move(recording);
    }
    end = RunKorqun(*console, files, run);
    if (kept) kept->RunEnded(end);
  } catch (const std::bad_alloc&) {
    // The console has given the terminal back on the way here. The line is
    // written as it stands: there may be no memory to compose one.
    static constexpr char kOutOfMemory[] = "korqun: out of memory\n";
    [[maybe_unused]] ssize_t written =
        ::write(STDERR_FILENO, kOutOfMemory, sizeof kOutOfMemory - 1);
    return kExitFailure;
  }  // the terminal is given back here, before anything goes to standard error
  // Settings the file could not give: the game has played as without them.
  for (const std::string& warning : settings.warnings) SayOnError(warning);
  if (!end.reason.empty()) {
    // A plain name that names no game here may be a slip of the keyboard;
    // one of the command line was looked for among the installed games too.
    std::vector<std::string> notFound;
    if (end.gameNotFound && !command.gamePath) {
      notFound = GameNotFoundLines(RealFileSystem(), *end.gameNotFound,
                                   end.gameNotFound == command.game, environment);
    }
    for (const std::string& line : notFound) SayOnError(line);
    if (notFound.empty()) Complain(ShownPath(changedInto, end.failedFile), end.reason);
    if (end.stateFolderFailed) {
      SayOnError("the state folders of games go in $XDG_STATE_HOME/korqun (" +
                 (run.stateHome.empty() ? std::string("XDG_STATE_HOME and HOME are not set")
                                        : "now " + run.stateHome + "/korqun") +
                 "); set XDG_STATE_HOME to a folder you may write");
    }
  }
  if (recordError != 0) {
    Complain(*command.record,
             std::string("the record could not be written: ") + std::strerror(recordError));
    if (end.exitStatus == kExitSuccess) end.exitStatus = kExitFailure;
  }
  if (transcriptError != 0) {
    Complain(*command.transcript,
             std::string("the transcript could not be written: ") + std::strerror(transcriptError));
    if (end.exitStatus == kExitSuccess) end.exitStatus = kExitFailure;
  }
  return end.exitStatus;
}
