#include "rooms/undo.h"

#include <cerrno>

#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/paths.h"
#include "gamefiles/status_line.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "rooms/turn_loop.h"
#include "saves/state_files.h"

namespace korqun {
namespace {

// Rewrites the state files that the undone turns changed, the same way LOAD
// puts a saved game's files in place.
void RestoreStateFiles(Game& game, const EarlierTurn& earlier) {
  const std::string& folder = game.state.gameFolder;
  const GameFilePath targets[kStateFiles] = {InventoryPath(folder), TimerPath(folder)};
  const GameFilePath temporaries[kStateFiles] = {InventoryTemporaryPath(folder),
                                                 TimerTemporaryPath(folder)};
  std::optional<FileReplacement> replacements[kStateFiles];
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    const std::optional<FileContent>& content = earlier.files[i];
    if (!content || !content->exists) continue;
    replacements[i].emplace(game, targets[i], temporaries[i]);
    replacements[i]->Write(content->bytes);
  }
  auto in = [&](std::size_t i) { return replacements[i] ? &*replacements[i] : nullptr; };
  InstallStateFiles(game, in(0), in(1));
  // A file that the turn created was not there before it.
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    const std::optional<FileContent>& content = earlier.files[i];
    if (!content || content->exists) continue;
    int error = RemoveGameFile(game, targets[i]);
    if (error != 0 && error != ENOENT) {
      Fail(game, FailureCodeFromErrno(error), targets[i].shown, error);
    }
  }
}

}  // namespace

void UndoTurn(Game& game) {
  std::optional<EarlierTurn> earlier = game.history.TakeBack();
  if (!earlier) {
    game.console.PrintLine(kNothingToUndo);
    return;
  }
  RestoreStateFiles(game, *earlier);
  game.state.score = earlier->score;
  game.state.stepCount = earlier->stepCount;
  TransferAfterUndo(std::move(earlier->room));
}

void ResumeUndoneTurn(Game& game, std::optional<GameFile>& roomFile, const std::string& room) {
  GameFile& file = OpenRoomFile(game, roomFile, room);
  // Below the text already shown, which the player may be thinking over.
  DrawStatusLine(game, game.state.roomTitle, game.state.score);
  game.console.PrintLine(kTurnUndone);
  ResumeTurnLoop(game, file);
}

}  // namespace korqun
