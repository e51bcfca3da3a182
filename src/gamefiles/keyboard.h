// What the core reads from the player, on top of the console.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;

// Reads one text item after the prompt; an answer holding more than one item
// gives "Redo from start" and the prompt again.
std::string ReadKeyboardAnswer(Game& game, std::string_view prompt);
// The typed line exactly as typed, after the prompt "> ".
std::string ReadCommandLine(Game& game);
void WaitForKey(Game& game);

}  // namespace korqun
