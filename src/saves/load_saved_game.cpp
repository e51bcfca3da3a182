#include "saves/load_saved_game.h"

#include <cstdint>
#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/numbers.h"
#include "gamefiles/paths.h"
#include "gamefiles/state_files.h"
#include "gamefiles/text.h"
#include "gamefiles/transfer.h"

namespace korqun {
namespace {

// Copies a saved file into the replacement of a state file; lines that begin
// with "#" are not restored. The copy fails as LOAD does: a saved game that
// cannot be read is one not found.
void RestoreLines(Game& game, GameFile& source, StateFileReplacement& to) {
  while (std::optional<std::string_view> line = ReadScriptLineView(game, source)) {
    to.WriteLine(*line);
  }
}

// A number item: blanks skipped, then up to a blank, comma or the line end.
std::int16_t ReadNumberItem(Game& game, GameFile& stateFile) {
  std::string_view line;
  if (!stateFile.NextLine(line)) Fail(game, FailureCode::kPastEnd, stateFile.path());
  std::size_t start = line.find_first_not_of(' ');
  std::string_view item = start == std::string_view::npos ? std::string_view{} : line.substr(start);
  item = item.substr(0, item.find_first_of(" ,"));
  auto value = RoundToInt16(NumericValue(item));
  if (!value) Fail(game, FailureCode::kOverflow, stateFile.path());
  return *value;
}

std::string ReadTextItem(Game& game, GameFile& stateFile) {
  std::string_view line;
  if (!stateFile.NextLine(line)) Fail(game, FailureCode::kPastEnd, stateFile.path());
  return ParseAnswerItem(line).text;
}

}  // namespace

void LoadSavedGame(Game& game, const std::string& name) {
  GameState& state = game.state;
  const std::string& folder = state.gameFolder;
  game.ArmReaction(Reaction::kSaveNotFound);
  const GameFilePath inventoryCopy = SavedGamePath(folder, name, "inv");
  if (!IsValidSaveName(name)) Fail(game, FailureCode::kBadFileName, inventoryCopy.shown);
  // A saved game that a killed run left half installed is finished first;
  // a mark that stays after its renames leaves every saved game whole.
  const PendingGroup pending = CompletePendingGroup(game, SavedGameGroup(folder));
  if (!pending.targetsWhole) Fail(game, pending.code, pending.entry);

  // The new state files are written beside the current ones and only put in
  // place once the whole saved game has been read and found usable.
  GameFile savedInventory(game, inventoryCopy, Access::kRead);
  StateFileReplacement inventory(game, StateFile::kInventory);
  RestoreLines(game, savedInventory, inventory);
  savedInventory.Close();
  DebugTrace(game, "the second one is shit");

  GameFile savedTimers(game, SavedGamePath(folder, name, "tim"), Access::kRead);
  StateFileReplacement timers(game, StateFile::kTimers);
  RestoreLines(game, savedTimers, timers);
  savedTimers.Close();

  const GameFilePath statePath = SavedGamePath(folder, name, "sav");
  DebugTrace(game, "loading " + statePath.shown);
  GameFile stateFile(game, statePath, Access::kRead);
  const std::int16_t score = ReadNumberItem(game, stateFile);
  DebugTrace(game, SignedForm(score));
  const std::string room = ReadTextItem(game, stateFile);
  DebugTrace(game, room);
  const std::int16_t steps = ReadNumberItem(game, stateFile);
  DebugTrace(game, SignedForm(steps));
  stateFile.Close();

  const GameFilePath roomPath = RoomPath(folder, room);
  if (!IsSafeRoomName(room)) Fail(game, FailureCode::kBadFileName, roomPath.shown);
  GameFile(game, roomPath, Access::kRead).Close();

  InstallStateFiles(game, &inventory, &timers);
  state.score = score;
  state.stepCount = steps;
  // The saved game is in place: entering its room is an ordinary room entry,
  // whose failures are file errors, not a saved game that was not found.
  game.ArmReaction(Reaction::kFileError);
  TransferToRoom(room);
}

}  // namespace korqun
