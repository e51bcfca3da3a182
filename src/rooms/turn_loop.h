// The turn loop of the current room: prompt, step count, timer tick, then a
// built-in command or the action lookup. Left only by a transfer.
#pragma once

namespace korqun {

struct Game;

[[noreturn]] void RunTurnLoop(Game& game);

}  // namespace korqun
