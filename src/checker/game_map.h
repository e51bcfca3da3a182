// The map of a game for its author: the rooms and the moves between them, in
// Graphviz DOT (dot -Tsvg map.dot > map.svg draws it).
#pragma once

#include <ostream>

#include "checker/game_model.h"

namespace korqun::check {

// One node per room file, labelled with its title and file name: the first
// room with a double border, rooms the player cannot reach greyed, rooms
// whose blocks can WIN or LOSE marked. One edge per way from a room to
// another: the typed commands of its GOTO blocks, the timer whose block
// moves, or "%P". Moves of the global action file and the global timers
// start once from a dashed node "anywhere". Every node has a class: "room"
// (with "start", "unreached", "win", "lose"), "missing" or "anywhere"; every
// edge one of "action", "timer" and "pass".
void WriteMap(std::ostream& out, const GameModel& model);

}  // namespace korqun::check
