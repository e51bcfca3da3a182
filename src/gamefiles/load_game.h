// Starting a game from its descriptor file.
#pragma once

namespace korqun {

struct Game;

// Reads the descriptor of state.gameFolder, empties the inventory and timer
// files, shows the loaded message and waits for a key, then transfers to the
// first room. Never returns.
[[noreturn]] void LoadGame(Game& game);

}  // namespace korqun
