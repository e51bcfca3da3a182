// LOAD: restores a saved game and enters its room. The whole saved game is
// checked before anything changes; one that cannot be used gives
// "Savegame not found or corrupt." and play goes on where it was.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;

// The saved game's files and the state files it replaces are named by
// `label`, the label in force (rooms/turn_loop.h), up to the loaded room.
void LoadSavedGame(Game& game, const std::string& name, std::string_view label);

}  // namespace korqun
