#include "script/run_action.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "script/block_commands.h"

namespace korqun {
namespace {

// The end of the file is tested before every read.
bool FindLabel(Game& game, std::string_view label, GameFile& file) {
  return SkipToScriptLine(game, file, label, EndTest::kBeforeRead);
}

}  // namespace

void RunAction(Game& game, std::string_view label, GameFile& file) {
  if (!FindLabel(game, label, file)) {
    ++game.state.actionMisses;
    return;
  }
  DebugTrace(game, "action " + std::string(label) + " found");
  BlockContext context{game, file};
  std::string line;
  for (;;) {
    if (line == kBlockEnd) return;
    if (const BlockCommand* command = FindBlockCommand(line)) {
      command->run(context, ArgumentsOf(*command, line));
    }
    game.state.eofFlag = 0;
    line = ReadScriptLine(game, file);
    if (game.state.eofFlag != 0) return;  // the end of the file closes the block
  }
}

}  // namespace korqun
