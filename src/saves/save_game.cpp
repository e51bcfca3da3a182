#include "saves/save_game.h"

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/numbers.h"
#include "gamefiles/paths.h"
#include "saves/rollback.h"

namespace korqun {
namespace {

void CopyLines(Game& game, const std::string& from, FileReplacement& to) {
  GameFile source(game, from, Access::kRead);
  std::string_view line;
  while (source.NextLine(line)) to.WriteLine(line);
  source.Close();
}

constexpr std::string_view kTemporarySuffix = ".tmp";

std::string TemporaryFor(const std::string& path) {
  return path + std::string(kTemporarySuffix);
}

// What the player is told when a save cannot be made; the file named is the
// saved file, never its temporary.
std::string SaveFailureText(FailureCode code, std::string_view path) {
  if (path.ends_with(kTemporarySuffix)) path.remove_suffix(kTemporarySuffix.size());
  const bool inSaves = path.find("/SAVES/") != std::string_view::npos;
  std::string reason;
  switch (code) {
    case FailureCode::kBadFileName:
      return "Game not saved: a savegame name may not hold \"/\", \"\\\" or \":\".";
    case FailureCode::kFileNotFound:
    case FailureCode::kPathNotFound:
      if (inSaves) return "Game not saved: the game folder has no SAVES folder.";
      reason = "not found";
      break;
    case FailureCode::kDiskFull:
      reason = "the disk is full";
      break;
    case FailureCode::kPermissionDenied:
      reason = "writing is not allowed";
      break;
    default:
      reason = "the file could not be written";
      break;
  }
  return "Game not saved: " + std::string(path) + ": " + reason + ".";
}

// SAVE's own reaction is armed only while it runs: on its way out, whether it
// saved or not, the reaction armed before it is back.
class SaveReactionScope {
 public:
  explicit SaveReactionScope(Game& game)
      : game_(game), before_(game.armedReaction), beforeMessage_(game.failureMessage) {
    game_.ArmReaction(Reaction::kBackToPrompt, SaveFailureText);
  }
  ~SaveReactionScope() { game_.ArmReaction(before_, beforeMessage_); }
  SaveReactionScope(const SaveReactionScope&) = delete;
  SaveReactionScope& operator=(const SaveReactionScope&) = delete;

 private:
  Game& game_;
  Reaction before_;
  FailureMessage beforeMessage_;
};

}  // namespace

void SaveGame(Game& game, const std::string& name) {
  GameState& state = game.state;
  const SaveReactionScope reaction(game);
  const std::string& folder = state.gameFolder;
  const std::string inventoryCopy = SavedGamePath(folder, name, "inv");
  if (!IsValidSaveName(name)) Fail(game, FailureCode::kBadFileName, inventoryCopy);
  const std::string timerCopy = SavedGamePath(folder, name, "tim");
  const std::string statePath = SavedGamePath(folder, name, "sav");

  // All three are written and on the disk before any replaces its old copy;
  // the state file goes last.
  FileReplacement inventory(game, inventoryCopy, TemporaryFor(inventoryCopy));
  CopyLines(game, InventoryPath(folder), inventory);
  inventory.Finish(true);
  FileReplacement timers(game, timerCopy, TemporaryFor(timerCopy));
  CopyLines(game, TimerPath(folder), timers);
  timers.Finish(true);
  DebugTrace(game, "saving " + statePath);
  FileReplacement stateFile(game, statePath, TemporaryFor(statePath));
  stateFile.WriteLine(SignedForm(state.score));
  stateFile.WriteLine(state.currentRoom);
  stateFile.WriteLine(SignedForm(state.stepCount) + " ");
  stateFile.Finish(true);

  // A rename that fails half-way puts the older saved game back whole.
  InstallTogether(game.files, {&inventory, &timers, &stateFile});
  game.files.SyncFolder(SavesFolderPath(folder));
  game.console.PrintLine("Game saved as " + name + ".");
}

}  // namespace korqun
