// The game folder g that the tests of a kept game play: the first room's
// description gives an item and starts a timer, so that running it again
// would show; its blocks score, give an item and lead to a room where the
// game is won.
#pragma once

#include "support/game_files.h"
#include "support/memory_file_system.h"

namespace korqun {

inline MemoryFileSystem KeptGameFolder() {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  files.AddFile("g/int.qun", Lines({"[KORQUN]", "Kept", "start", "Hero", "20"}));
  files.AddFile("g/act.qun", Lines({"[ACTION]"}));
  files.AddFile("g/rooms/start.rm", Lines({"[KORQUN ROOM]",
                                           "Start",
                                           "&DESC",
                                           "A bare hall.",
                                           "%G lamp",
                                           "%T 03 bell",
                                           "%H",
                                           "[ACTION]",
                                           "@POINTS",
                                           "SCORE 5",
                                           "SAY Scored.",
                                           "END",
                                           "@TAKE COIN",
                                           "SITEM coin",
                                           "SAY Taken.",
                                           "END",
                                           "@EAST",
                                           "GOTO east",
                                           "END",
                                           "[TIMER]",
                                           "&bell",
                                           "SAY The bell rings.",
                                           "END"}));
  files.AddFile("g/rooms/east.rm", Lines({"[KORQUN ROOM]", "East", "&DESC", "The east room.", "%H",
                                          "[ACTION]", "@WIN", "WIN", "END"}));
  return files;
}

}  // namespace korqun
