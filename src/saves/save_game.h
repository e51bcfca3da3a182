// SAVE: the inventory file, the timer file and a three-line state file
// (score, room, steps) copied into the game folder's SAVES folder.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;

// A save that cannot be made tells the player so and changes nothing; an
// existing saved game of that name stays whole until the new one is complete.
// Its files are named by `label`, the label in force (rooms/turn_loop.h).
void SaveGame(Game& game, const std::string& name, std::string_view label);

}  // namespace korqun
