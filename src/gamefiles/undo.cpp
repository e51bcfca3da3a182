#include "gamefiles/undo.h"

#include <optional>
#include <utility>

#include "gamefiles/game.h"
#include "gamefiles/state_files.h"
#include "gamefiles/transfer.h"

namespace korqun {

void UndoTurn(Game& game, std::string_view label) {
  std::optional<EarlierTurn> earlier = game.history.TakeBack();
  if (!earlier) {
    game.console.PrintLine(kNothingToUndo);
    return;
  }
  // The state files the undone turns changed, put back the way LOAD puts a
  // saved game's files in place.
  PutBackStateFiles(game, earlier->files, label);
  game.state.score = earlier->score;
  game.state.stepCount = earlier->stepCount;
  TransferAfterUndo(std::move(earlier->room));
}

}  // namespace korqun
