// The turn loop of the current room: prompt, step count, timer tick, then a
// built-in command or the action lookup. Left only by a transfer.
#pragma once

#include <string_view>

namespace korqun {

struct Game;

[[noreturn]] void RunTurnLoop(Game& game);

// Whether the turn loop answers the typed line itself (LOOK, SAVE, LOAD,
// QUIT, INV, the empty line), so that no action block is looked up for it.
bool IsBuiltInCommand(std::string_view typed);

}  // namespace korqun
