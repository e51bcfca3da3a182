#include "saves/state_files.h"

#include "gamefiles/game.h"
#include "saves/rollback.h"

namespace korqun {

void InstallStateFiles(Game& game, FileReplacement* inventory, FileReplacement* timers) {
  for (FileReplacement* replacement : {inventory, timers}) {
    if (replacement != nullptr) replacement->Finish();
  }
  // A rename that fails half-way puts the files already replaced back.
  if (inventory != nullptr && timers != nullptr) {
    InstallTogether(game.files, {inventory, timers});
  } else if (inventory != nullptr || timers != nullptr) {
    InstallTogether(game.files, {inventory != nullptr ? inventory : timers});
  }
}

}  // namespace korqun
