// New content for the inventory and timer files, put in place as one group:
// what LOAD restores and what UNDO takes the game back to.
#pragma once

#include "gamefiles/game_file.h"

namespace korqun {

struct Game;

// Completes the replacements given (either may be null: that file stays as
// it is) and installs them together: after a kill or a failure the files are
// all old or all new.
void InstallStateFiles(Game& game, FileReplacement* inventory, FileReplacement* timers);

}  // namespace korqun
