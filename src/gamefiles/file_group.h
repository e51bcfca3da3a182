// Files replaced as one group: after a kill, a failing call or a power cut at
// any instant, either every target of the group holds its old content or
// every target holds its new one.
//
// Each new content is written to a temporary (a FileReplacement) beside its
// target. The install then makes a commit mark: a small file in the same
// folder that lists the renames to come. For a durable group the temporaries
// are on the disk, and their names in the folder, before the mark is made,
// and the mark is on the disk before the first rename. Then the temporaries
// are renamed over their targets and the mark is removed.
//
// The mark is the point of no return. A run that ends before the mark is
// whole leaves every target as it was, and CompletePendingGroup later removes
// the temporaries; a run that ends after it leaves the renames to whoever
// next calls CompletePendingGroup for the group, which carries them out from
// the temporaries that are still there: SAVE, LOAD and the start of a game
// call it before they use the files. A mark that is not whole (cut by a power
// cut while it was written) was never the point of no return, and neither is
// one that names anything but the group's own files, as no install makes one.
//
// A mark that stays after its renames (its removal failed) must never be
// finished onto the temporaries of a later install: such an install does not
// begin while a mark of its group is left (CompletePendingGroup tells), and an
// install that fails before its point of no return leaves nothing that a mark
// names.
//
// The mark's content, every name relative to the game folder and preceded by
// its length in bytes: "Kor-QUN renames\r\n", then for each rename the
// temporary's name and the target's, each as "<length> <name>\r\n", and
// "end\r\n".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/paths.h"
#include "gamefiles/failure.h"
#include "gamefiles/game_file.h"

namespace korqun {

struct Game;

struct FileGroup {
  GameFilePath folder;                    // holds the mark, the temporaries and the targets
  GameFilePath mark;                      // the commit mark
  std::vector<GameFilePath> temporaries;  // every temporary a member may have
  // The end of the name of each temporary's target: the target is the
  // folder's entry NAME + end, with one NAME for all members of an install.
  // NAME is empty for a group of fixed files; a saved game's name otherwise.
  std::vector<std::string> targetEnds;
  bool named = false;    // NAME is a saved game's name, and every install has every member
  bool durable = false;  // each step on the disk before the next
};

// A saved game's three files in SAVES, durable: temporaries "tmpinv",
// "tmptim", "tmpsav" for NAME.inv, NAME.tim and NAME.sav, and the mark
// "tmpmark".
FileGroup SavedGameGroup(std::string_view gameFolder);
// The inventory and timer files' group is StateFilesGroup
// (gamefiles/state_files.h).

// Installs the members together, each written to one of the group's
// temporaries and not yet installed. A failure before the commit mark is in
// place goes to the armed reaction, with every target as it was and the
// temporaries removed; so does a folder in a target's place, which no rename
// could replace, and whatever has the mark's name and cannot be taken away
// (named by its own path). After it nothing goes to the reaction: every rename
// that fails is tried once more after the others, and the result is 0 when
// every target holds its new content, or the errno of a rename that failed
// twice, the group then left committed for CompletePendingGroup. A mark that
// cannot be removed after the renames stays (the result is 0) and keeps the
// next install of the group from beginning.
int InstallGroup(Game& game, const FileGroup& group, const std::vector<FileReplacement*>& members);

// What CompletePendingGroup leaves.
struct PendingGroup {
  int error = 0;             // 0 when nothing of an install is left: a new one may begin
  bool targetsWhole = true;  // no rename of a whole mark is left undone
  FailureCode code{};        // with an error: what to report about `entry`
  std::string entry;         // the mark, temporary or target that is left, as shown
};

// Finishes what a run left of an install of this group: the renames of a
// whole mark are carried out as far as their temporaries are still there,
// and then the mark is removed; without a whole mark, the mark and the
// group's temporaries are taken away (ClearOwnName: whatever has their names,
// an empty folder included). A mark that cannot be read is left untouched, as
// it may be whole. Nothing goes to the armed reaction. A folder of the group
// that is not there, or is reached through a link, leaves nothing to do.
PendingGroup CompletePendingGroup(Game& game, const FileGroup& group);

}  // namespace korqun
