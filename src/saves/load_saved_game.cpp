#include "saves/load_saved_game.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "files/numbers.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/failure.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/state_files.h"
#include "gamefiles/state_folder.h"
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
  if (!stateFile.NextLine(line)) {
    Fail(game, FailureCode::kPastEnd, stateFile.path(), stateFile.label());
  }
  std::size_t start = line.find_first_not_of(' ');
  std::string_view item = start == std::string_view::npos ? std::string_view{} : line.substr(start);
  item = item.substr(0, item.find_first_of(" ,"));
  auto value = RoundToInt16(NumericValue(item));
  if (!value) Fail(game, FailureCode::kOverflow, stateFile.path(), stateFile.label());
  return *value;
}

std::string ReadTextItem(Game& game, GameFile& stateFile) {
  std::string_view line;
  if (!stateFile.NextLine(line)) {
    Fail(game, FailureCode::kPastEnd, stateFile.path(), stateFile.label());
  }
  return ParseAnswerItem(line).text;
}

// The SAVES folder of the game's state folder, when it has one and its
// state is kept in the game folder: saved games made while the folder could
// not be written lie there. Nothing is made.
std::optional<std::string> StateFolderSaves(Game& game) {
  if (game.stateHome.empty()) return std::nullopt;
  std::string real;
  if (game.files.RealPath(GameFolderPath(game.state.gameFolder), real) != 0) return std::nullopt;
  FoundStateFolder found;
  if (LookUpStateFolder(game.files, game.stateHome, real, found) != 0 || !found.exists) {
    return std::nullopt;
  }
  return JoinedPath(found.path, "SAVES");
}

// A SAVES folder LOAD looks in: the held folder's, or one read by its path.
// Its files are named by `label`, LOAD's.
struct SavesPlace {
  bool held = true;
  std::string path;

  GameFilePath File(const std::string& folder, const std::string& name, std::string_view extension,
                    std::string_view label) const {
    return LabelledAs(
        held ? SavedGamePath(folder, name, extension) : SavedGamePathIn(path, name, extension),
        label);
  }
};

// Opens the saved inventory of `name` where LOAD finds it: first where SAVE
// writes (the held folder's SAVES), then in the other place, where the game
// has both (gamefiles/state_folder.h): the game folder's SAVES while the state
// is in the state folder, else the state folder's. So the game last saved
// under a name is the one loaded under it. A saved game in neither is one
// not found.
SavesPlace OpenSavedInventory(Game& game, const std::string& name, std::string_view label,
                              std::optional<GameFile>& file) {
  const std::string& folder = game.state.gameFolder;
  auto open = [&](const SavesPlace& place, int& error) {
    file.emplace(game, place.File(folder, name, "inv", label), error);
    if (error != 0) file.reset();
    return error == 0;
  };
  const SavesPlace held;
  int error = 0;
  if (open(held, error)) return held;
  if (error == ENOENT) {
    std::optional<SavesPlace> other;
    if (!game.stateFolder.empty()) {
      other = SavesPlace{false, JoinedPath(GameFolderPath(folder), "SAVES")};
    } else if (std::optional<std::string> saves = StateFolderSaves(game)) {
      other = SavesPlace{false, *saves};
    }
    int unused = 0;
    if (other && open(*other, unused)) return *other;
  }
  Fail(game, FailureCodeFromErrno(error), held.File(folder, name, "inv", label), error);
}

}  // namespace

void LoadSavedGame(Game& game, const std::string& name, std::string_view label) {
  GameState& state = game.state;
  const std::string& folder = state.gameFolder;
  game.ArmReaction(Reaction::kSaveNotFound);
  if (!IsValidSaveName(name)) {
    Fail(game, FailureCode::kBadFileName, SavesPlace{}.File(folder, name, "inv", label));
  }
  // A saved game that a killed run left half installed is finished first;
  // a mark that stays after its renames leaves every saved game whole.
  const PendingGroup pending = CompletePendingGroup(game, SavedGameGroup(folder));
  if (!pending.targetsWhole) Fail(game, pending.code, pending.entry, label);

  // The new state files are written beside the current ones and only put in
  // place once the whole saved game has been read and found usable.
  std::optional<GameFile> savedInventory;
  const SavesPlace place = OpenSavedInventory(game, name, label, savedInventory);
  StateFileReplacement inventory(game, StateFile::kInventory, label);
  RestoreLines(game, *savedInventory, inventory);
  savedInventory->Close();
  DebugTrace(game, "the second one is shit");

  GameFile savedTimers(game, place.File(folder, name, "tim", label), Access::kRead);
  StateFileReplacement timers(game, StateFile::kTimers, label);
  RestoreLines(game, savedTimers, timers);
  savedTimers.Close();

  const GameFilePath statePath = place.File(folder, name, "sav", label);
  DebugTrace(game, "loading " + statePath.shown);
  GameFile stateFile(game, statePath, Access::kRead);
  const std::int16_t score = ReadNumberItem(game, stateFile);
  DebugTrace(game, SignedForm(score));
  const std::string room = ReadTextItem(game, stateFile);
  DebugTrace(game, room);
  const std::int16_t steps = ReadNumberItem(game, stateFile);
  DebugTrace(game, SignedForm(steps));
  stateFile.Close();

  // The room is only looked for here, by LOAD: it is entered once the saved
  // game is in place.
  const GameFilePath roomPath = LabelledAs(RoomPath(folder, room), label);
  if (!IsSafeRoomName(room)) Fail(game, FailureCode::kBadFileName, roomPath);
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
