#include "script/run_action.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "script/block_commands.h"

namespace korqun {
namespace {

// The end of the file is tested before every read.
bool FindLabel(Game& game, std::string_view label, GameFile& file) {
  return SkipToScriptLine(game, file, label, EndTest::kBeforeRead);
}

}  // namespace

bool RunAction(Game& game, std::string_view label, GameFile& file,
               std::optional<std::string_view> firingTimer) {
  if (!FindLabel(game, label, file)) return false;
  DebugTrace(game, "action " + std::string(label) + " found");
  BlockContext context{.game = game, .file = file, .firingTimer = firingTimer};
  std::string line;
  for (;;) {
    if (line == kBlockEnd) return true;
    if (const BlockCommand* command = FindBlockCommand(line)) {
      command->run(context, ArgumentsOf(*command, line));
    }
    std::optional<std::string_view> next = ReadScriptLineView(game, file);
    if (!next) return true;  // the end of the file closes the block
    line.assign(*next);
  }
}

}  // namespace korqun
