#include "gamefiles/undo.h"

#include <optional>
#include <utility>

#include "gamefiles/game.h"
#include "gamefiles/transfer.h"

namespace korqun {

void UndoTurn(Game& game) {
  std::optional<PromptSnapshot> earlier = game.history.TakeBack();
  if (!earlier) {
    game.console.PrintLine(kNothingToUndo);
    return;
  }
  // The state files the undone turns changed are put back as it takes the
  // snapshot up, the way LOAD puts a saved game's files in place.
  TransferToSnapshot(std::move(*earlier), kAfterUndo);
}

}  // namespace korqun
