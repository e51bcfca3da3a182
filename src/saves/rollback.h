// Files replaced as one group (a saved game's three files, the inventory and
// timer files of a loaded game). The renames that put the new files in place
// are made one after another; when one of them fails, the files already
// replaced get their old content back, so that the group is all old or all
// new.
#pragma once

#include <initializer_list>

#include "gamefiles/file_system.h"
#include "gamefiles/game_file.h"

namespace korqun {

// Installs the replacements in the order given. The targets' present content
// is kept in memory first; a failing rename goes to the armed reaction as
// usual, after the targets already replaced are put back.
void InstallTogether(FileSystem& files, std::initializer_list<FileReplacement*> group);

}  // namespace korqun
