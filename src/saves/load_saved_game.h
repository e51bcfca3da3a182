// LOAD: restores a saved game and enters its room. The whole saved game is
// checked before anything changes; one that cannot be used gives
// "Savegame not found or corrupt." and play goes on where it was.
#pragma once

#include <string>

namespace korqun {

struct Game;

void LoadSavedGame(Game& game, const std::string& name);

}  // namespace korqun
