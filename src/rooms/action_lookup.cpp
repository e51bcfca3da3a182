#include "rooms/action_lookup.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/paths.h"
#include "gamefiles/text.h"
#include "script/run_action.h"

namespace korqun {
namespace {

// Leaves the room file after its "[ACTION]" line; false when it has none.
bool FindActionSection(Game& game, GameFile& roomFile) {
  roomFile.Rewind();
  if (SkipToScriptLine(game, roomFile, kActionSection, EndTest::kAfterRead)) return true;
  roomFile.Rewind();
  return false;
}

}  // namespace

std::string ActionLabel(std::string_view typedLine) {
  return "@" + UpperCase(typedLine);
}

void LookUpAction(Game& game, std::string_view typedLine) {
  GameState& state = game.state;
  // A block that moved or restarted may have left a count behind.
  state.actionMisses = 0;
  if (!FindActionSection(game, *game.roomFile)) {
    DebugTrace(game, "actions not found");
    return;
  }
  DebugTrace(game, "actions found");
  state.currentFileLabel = state.currentRoom + ".RM";
  const std::string label = ActionLabel(typedLine);
  RunAction(game, label, *game.roomFile);
  if (state.actionMisses == 1) {
    state.currentFileLabel = "ACT.QUN";
    GameFile globalActions(game, GlobalActionPath(state.gameFolder), Access::kRead);
    RunAction(game, label, globalActions);
    globalActions.Close();
  }
  if (state.actionMisses == 2) {
    std::string message = "I don`t know what `";
    message.append(typedLine);
    message.append("` means.");
    game.console.PrintLine(message);
  }
  state.actionMisses = 0;
  game.console.PrintLine("");
}

}  // namespace korqun
