/*
 * Sets up a run's turn history and finally closes its held folder.
 */
#include "gamefiles/game.h"

#include "gamefiles/turn_history.h"

namespace korqun {

Game::Game(Console& console, FileSystem& files)
    : console(console), files(files), history(std::make_unique<TurnHistory>()) {}

// Defined here because unique_ptr can delete only a complete TurnHistory.
Game::~Game() {
  if (heldFolder >= 0) files.CloseFolder(heldFolder);
}

}  // namespace korqun
