// The turn loop of the current room: prompt, step count, timer tick, then a
// built-in command or the action lookup. Left only by a transfer.
//
// The loop holds the label in force (files/paths.h): the label of the
// file last named, which the failures of the operations that name no file of
// their own name (the timer tick, SAVE, LOAD, UNDO, QUIT). It is the room
// file's as the room is entered; the action lookup names the room file or
// ACT.QUN, INV names INV.QUN and removing timers tim.qun, and it carries over
// from one turn to the next.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// `label` is the label in force as the loop begins.
[[noreturn]] void RunTurnLoop(Game& game, GameFile& roomFile, std::string label);
// The turn loop taken up again after a SAVE or LOAD that failed: an empty
// line, then the prompt. The room file stays as it is; nothing is shown again.
[[noreturn]] void ResumeTurnLoop(Game& game, GameFile& roomFile, std::string label);

// Whether the turn loop answers the typed line itself (LOOK, SAVE, LOAD,
// QUIT, INV, the empty line), so that no action block is looked up for it.
bool IsBuiltInCommand(std::string_view typed);

}  // namespace korqun
