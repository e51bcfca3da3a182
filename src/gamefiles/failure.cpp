#include "gamefiles/failure.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/transfer.h"

namespace korqun {
namespace {

// What standard error says about a fatal failure: the system's reason, or
// for a failure of the interpreter's own, what it found.
std::string FatalReason(FailureCode code, int systemError) {
  if (systemError != 0) return std::strerror(systemError);
  switch (code) {
    case FailureCode::kOverflow:
      return "a number out of range";
    case FailureCode::kPastEnd:
      return "the file ends too soon";
    case FailureCode::kBadFileName:
      return "not a valid file name";
    case FailureCode::kBadMode:
      return "file open in the wrong mode";
    default:
      return "failure " + std::to_string(static_cast<int>(code));
  }
}

// What standard error is to say of a fatal end.
struct FatalEnd {
  std::string reason;
  bool stateFolderFailed = false;
};

// "Press any key to exit...", then the end with exit status 1, also when the
// input ends instead of a key.
[[noreturn]] void EndAfterKey(Game& game, std::string file, FatalEnd end) {
  game.console.PrintLine("Press any key to exit...");
  try {
    WaitForKey(game);
  } catch (const ConsoleClosed& closed) {
    if (closed.signal != 0) throw;
  }
  TransferToFailedEnd(std::move(file), std::move(end.reason), end.stateFolderFailed);
}

// The armed reaction carries out a failure. Back at the prompt, the label of
// the failing operation is the one in force there (SAVE and LOAD take theirs
// from the turn).
[[noreturn]] void React(Game& game, FailureCode code, std::string_view gamePath,
                        std::string_view label, FatalEnd end) {
  Console& console = game.console;
  // A file written in the state folder is named where it is.
  const std::string path =
      game.stateFolder.empty()
          ? std::string(gamePath)
          : ShownInStateFolder(game.state.gameFolder, game.stateFolder, gamePath);
  switch (game.armedReaction) {
    case Reaction::kGameNotFound:
      console.PrintLine("Game not found");
      EndAfterKey(game, path, std::move(end));
    case Reaction::kSaveNotFound:
      console.PrintLine("Savegame not found or corrupt.");
      // The room file stays open as it is: every reader of it rewinds it first.
      TransferToPrompt(std::string(label));
    case Reaction::kBackToPrompt:
      console.PrintLine(game.failureMessage(code, path));
      TransferToPrompt(std::string(label));
    case Reaction::kNone:
    case Reaction::kFileError:
      break;
  }
  DebugTrace(game, SignedForm(static_cast<int>(code)));
  std::string message(label);
  message.append(" file corrupted or not found.");
  console.PrintLine(message);
  EndAfterKey(game, path.empty() ? std::string(label) : path, std::move(end));
}

}  // namespace

void Fail(Game& game, FailureCode code, std::string_view gamePath, std::string_view label,
          int systemError) {
  React(game, code, gamePath, label, {FatalReason(code, systemError)});
}

void Fail(Game& game, FailureCode code, const GameFilePath& path, int systemError) {
  React(game, code, path.shown, path.label, {FatalReason(code, systemError)});
}

void FailStateFolder(Game& game, FailureCode code, std::string_view path, std::string_view label,
                     std::string reason) {
  React(game, code, path, label, {std::move(reason), true});
}

}  // namespace korqun
