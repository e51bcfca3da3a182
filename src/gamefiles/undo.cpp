#include "gamefiles/undo.h"

#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "gamefiles/game.h"
#include "gamefiles/transfer.h"
#include "gamefiles/turn_history.h"

namespace korqun {

void UndoTurn(Game& game, std::string_view label) {
  std::optional<PromptSnapshot> earlier = game.history->TakeBack();
  if (!earlier) {
    game.console.PrintLine(kNothingToUndo);
    return;
  }
  // The state files the undone turns changed are put back as the driver
  // takes the snapshot up, the way LOAD puts a saved game's files in place,
  // named by the label in force at UNDO.
  TransferToSnapshot(std::move(*earlier), kAfterUndo, std::string(label));
}

}  // namespace korqun
