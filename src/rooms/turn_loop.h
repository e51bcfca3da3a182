// The turn loop of the current room: prompt, step count, timer tick, then a
// built-in command or the action lookup. Left only by a transfer.
#pragma once

#include <string_view>

namespace korqun {

struct Game;
class GameFile;

[[noreturn]] void RunTurnLoop(Game& game, GameFile& roomFile);
// The turn loop taken up again after a SAVE or LOAD that failed: an empty
// line, then the prompt. The room file stays as it is; nothing is shown again.
[[noreturn]] void ResumeTurnLoop(Game& game, GameFile& roomFile);

// Whether the turn loop answers the typed line itself (LOOK, SAVE, LOAD,
// QUIT, INV, the empty line), so that no action block is looked up for it.
bool IsBuiltInCommand(std::string_view typed);

}  // namespace korqun
