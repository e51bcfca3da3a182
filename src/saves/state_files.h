// New content for the inventory and timer files, put in place as one group:
// what LOAD restores and what UNDO takes the game back to.
#pragma once

#include "gamefiles/game_file.h"

namespace korqun {

struct Game;

// Installs the replacements given together (either may be null: that file
// stays as it is); each must have been made with its file's temporary,
// InventoryTemporaryPath or TimerTemporaryPath (gamefiles/paths.h), and be
// written but not installed. After a kill at any instant the files are all
// old or all new (gamefiles/file_group.h). A failure before the point of no
// return goes to the armed reaction with both files as they were; one after
// it, a rename that fails twice, ends the game as a file error, since the
// game cannot go on with its state half replaced (the next game empties both
// files).
void InstallStateFiles(Game& game, FileReplacement* inventory, FileReplacement* timers);

}  // namespace korqun
