// Starting a game from its descriptor file.
#pragma once

#include <string_view>

namespace korqun {

struct Game;

// The descriptor's first line (comments aside), exactly; then the game's
// title, the first room, the player's name and the maximum points.
inline constexpr std::string_view kGameHeader = "[KORQUN]";
inline constexpr int kDescriptorLines = 5;

// Reads the descriptor of state.gameFolder, empties the inventory and timer
// files, shows the loaded message and waits for a key, then transfers to the
// first room. Never returns.
[[noreturn]] void LoadGame(Game& game);

}  // namespace korqun
