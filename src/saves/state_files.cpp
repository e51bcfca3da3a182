/*
 * Gathers whichever replacements are given and installs them as one group; an error handed back
 * goes to Fail under the file-error reaction.
 */
#include "saves/state_files.h"

#include <vector>

#include "gamefiles/file_group.h"
#include "gamefiles/game.h"

namespace korqun {

void InstallStateFiles(Game& game, FileReplacement* inventory, FileReplacement* timers) {
  std::vector<FileReplacement*> members;
  for (FileReplacement* member : {inventory, timers}) {
    if (member != nullptr) members.push_back(member);
  }
  // UNDO passes null for both when neither file changed; front() below needs a member.
  if (members.empty()) return;
  if (int error = InstallGroup(game, StateFilesGroup(game.state.gameFolder), members)) {
    // LOAD comes here with kSaveNotFound still armed, which would otherwise take this failure.
    game.ArmReaction(Reaction::kFileError);
    Fail(game, FailureCodeFromErrno(error), members.front()->target().shown, error);
  }
}

}  // namespace korqun
