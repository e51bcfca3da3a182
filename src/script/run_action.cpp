#include "script/run_action.h"

#include <array>
#include <cstring>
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

// The block's running line, copied out of the reader's buffer: a command may
// read on in the block's file (an item's two answers, a skipped line) while
// its arguments still point into the line. A line of common length is held
// in place, a longer one in a string of its own.
class RunningLine {
 public:
  void Assign(std::string_view line) {
    if (line.size() <= held_.size()) {
      std::memcpy(held_.data(), line.data(), line.size());
      view_ = {held_.data(), line.size()};
    } else {
      long_.assign(line);
      view_ = long_;
    }
  }
  std::string_view view() const { return view_; }

 private:
  std::array<char, 256> held_;
  std::string long_;
  std::string_view view_;
};

}  // namespace

bool RunAction(Game& game, std::string_view label, GameFile& file,
               std::optional<std::string_view> firingTimer) {
  if (!FindLabel(game, label, file)) return false;
  if (game.debugTrace) DebugTrace(game, "action " + std::string(label) + " found");
  BlockContext context{.game = game, .file = file, .firingTimer = firingTimer};
  RunningLine running;
  std::string_view line;
  for (;;) {
    if (line == kBlockEnd) return true;
    if (const BlockCommand* command = FindBlockCommand(line)) {
      command->run(context, ArgumentsOf(*command, line));
    }
    std::optional<std::string_view> next = ReadScriptLineView(game, file);
    if (!next) return true;  // the end of the file closes the block
    running.Assign(*next);
    line = running.view();
  }
}

}  // namespace korqun
