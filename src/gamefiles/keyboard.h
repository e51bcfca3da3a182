// What the core reads from the player, on top of the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korqun {

struct Game;

// Reads one text item after the prompt; an answer holding more than one item
// gives "Redo from start" and the prompt again. A first line, when given, is
// shown after the prompt and taken in place of the first typed line.
std::string ReadKeyboardAnswer(Game& game, std::string_view prompt,
                               std::optional<std::string> firstLine = {});
// The typed line exactly as typed, after the prompt "> ".
std::string ReadTypedLine(Game& game);
void WaitForKey(Game& game);

}  // namespace korqun
