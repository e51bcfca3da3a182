// Answers a typed line with its action block: first the room file after its
// "[ACTION]" line, then the global action file; otherwise "I don`t know...".
#pragma once

#include <string_view>

namespace korqun {

struct Game;

void LookUpAction(Game& game, std::string_view typedLine);

}  // namespace korqun
