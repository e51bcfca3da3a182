// Starting a game from its descriptor file.
#pragma once

#include <string_view>

namespace korqun {

struct Game;

// The descriptor's first line (comments aside), exactly; then the game's
// title, the first room, the player's name and the maximum points.
inline constexpr std::string_view kGameHeader = "[KORQUN]";
inline constexpr int kDescriptorLines = 5;
// Shown, after "Game recognized. Loading...", when another interpreter plays
// the game from the same folder; the run then ends with exit status 1.
inline constexpr std::string_view kPlayedElsewhere = "This game is being played in another window.";

// Opens and locks the game folder (once per run), reads the descriptor of
// state.gameFolder, finishes what a killed run left half done, empties the
// inventory and timer files, shows the loaded message and waits for a key,
// then transfers to the first room. Never returns.
[[noreturn]] void LoadGame(Game& game);
// The start of a game kept at a prompt by its host, to go on where it was:
// as LoadGame up to the first room, but the inventory and timer files stay as
// they are and nothing is shown (unless the game cannot be played). Returns
// with the descriptor's values in the game state and no turns behind it.
void OpenKeptGame(Game& game);

}  // namespace korqun
