#include "saves/save_game.h"

#include "console/console.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/failure.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game.h"
#include "gamefiles/state_files.h"

namespace korqun {
namespace {

void CopyLines(Game& game, StateFile from, FileReplacement& to, std::string_view label) {
  StateFileReader reader(game, from, label);
  GameFile& source = reader.file();
  std::string_view line;
  while (source.NextLine(line)) to.WriteLine(line);
  source.Close();
}

// What the player is told when a save cannot be made; the file named is the
// saved file or the SAVES folder, or a file of the interpreter's own there
// (a temporary, the commit mark) that is in the way.
std::string SaveFailureText(FailureCode code, std::string_view path) {
  const bool inSaves = path.find("/SAVES/") != std::string_view::npos || path.ends_with("/SAVES");
  std::string reason;
  switch (code) {
    case FailureCode::kBadFileName:
      return "Game not saved: a savegame name may not hold \"/\", \"\\\" or \":\".";
    case FailureCode::kFileNotFound:
    case FailureCode::kPathNotFound:
      if (inSaves) return "Game not saved: the game folder has no SAVES folder.";
      reason = "not found";
      break;
    case FailureCode::kLinkNotFollowed:
      reason =
          "a symbolic link leads there, and saved games are written only inside the game "
          "folder";
      break;
    case FailureCode::kDiskFull:
      reason = "the disk is full";
      break;
    case FailureCode::kPermissionDenied:
      reason = "writing is not allowed";
      break;
    case FailureCode::kFolderInTheWay:
      reason = "a folder is in the way";
      break;
    case FailureCode::kNotRemoved:
      reason = "the file could not be removed";
      break;
    case FailureCode::kNotRead:
      reason = "the file could not be read";
      break;
    default:
      reason = "the file could not be written";
      break;
  }
  return "Game not saved: " + std::string(path) + ": " + reason + ".";
}

}  // namespace

void SaveGame(Game& game, const std::string& name, std::string_view label) {
  GameState& state = game.state;
  // SAVE's own reaction is armed only while it runs: on its way out, whether
  // it saved or not, the reaction armed before it is back.
  const ScopedReaction reaction(game, Reaction::kBackToPrompt, SaveFailureText);
  const std::string& folder = state.gameFolder;
  const GameFilePath inventoryCopy = LabelledAs(SavedGamePath(folder, name, "inv"), label);
  if (!IsValidSaveName(name)) Fail(game, FailureCode::kBadFileName, inventoryCopy);
  const FileGroup group = SavedGameGroup(folder);
  // What a run that was killed left in SAVES is finished or cleared first:
  // the group's temporaries are about to be written again, and a mark that
  // stays could rename them over another saved game.
  const PendingGroup pending = CompletePendingGroup(game, group);
  if (pending.error != 0) Fail(game, pending.code, pending.entry, label);

  // The three files are written and on the disk before any of them replaces
  // its old copy; then they are installed as one group.
  FileReplacement inventory(game, inventoryCopy, group.temporaries[0]);
  CopyLines(game, StateFile::kInventory, inventory, label);
  inventory.Finish(true);
  FileReplacement timers(game, LabelledAs(SavedGamePath(folder, name, "tim"), label),
                         group.temporaries[1]);
  CopyLines(game, StateFile::kTimers, timers, label);
  timers.Finish(true);
  const GameFilePath statePath = LabelledAs(SavedGamePath(folder, name, "sav"), label);
  DebugTrace(game, "saving " + statePath.shown);
  FileReplacement stateFile(game, statePath, group.temporaries[2]);
  stateFile.WriteLine(SignedForm(state.score));
  stateFile.WriteLine(state.currentRoom);
  stateFile.WriteLine(SignedForm(state.stepCount) + " ");
  stateFile.Finish(true);

  // Once its commit mark is on the disk the save is made: a rename that keeps
  // failing leaves the rest to the next SAVE, LOAD or start of the game.
  InstallGroup(game, group, {&inventory, &timers, &stateFile});
  game.console.PrintLine("Game saved as " + name + ".");
}

}  // namespace korqun
