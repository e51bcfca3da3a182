#include "rooms/action_lookup.h"

#include <string>

#include "console/console.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "script/run_action.h"

namespace korqun {
namespace {

// Leaves the room file after its "[ACTION]" line; false when it has none.
// The search is named by the label in force.
bool FindActionSection(Game& game, GameFile& roomFile, std::string_view label) {
  roomFile.Relabel(label);
  roomFile.Rewind();
  if (SkipToScriptLine(game, roomFile, kActionSection, EndTest::kAfterRead)) return true;
  roomFile.Rewind();
  return false;
}

// Reads on to a line equal to `wanted`, past it; false at the end of the file.
// No script line is seen by anyone, so comment lines need no skipping: none
// equals a label or the section line.
bool SkipToLineUntraced(GameFile& file, std::string_view wanted) {
  bool found = file.Reader().SkipToLine(wanted);
  file.CheckRead();
  return found;
}

}  // namespace

std::string ActionLabel(std::string_view typedLine) {
  std::string label;
  label.reserve(typedLine.size() + 1);
  label += '@';
  AppendUpperCase(label, typedLine);
  return label;
}

std::string NotUnderstood(std::string_view typedLine) {
  std::string message = "I don`t know what `";
  message.append(typedLine);
  message.append("` means.");
  return message;
}

bool HoldsActionLabel(Game& game, GameFile& roomFile, std::string_view typedLine) {
  GameState& state = game.state;
  const std::string label = ActionLabel(typedLine);
  // The first read of the command, before its timer check: a LOAD that found
  // no saved game may have left its reaction armed.
  game.ArmReaction(Reaction::kFileError);
  roomFile.Relabel(RoomLabel(state.currentRoom));
  roomFile.Rewind();
  bool held = SkipToLineUntraced(roomFile, kActionSection) && SkipToLineUntraced(roomFile, label);
  if (!held) {
    GameFile globalActions(game, GlobalActionPath(state.gameFolder), Access::kRead);
    held = SkipToLineUntraced(globalActions, label);
    globalActions.Close();
  }
  return held;
}

Lookup LookUpAction(Game& game, GameFile& roomFile, std::string_view typedLine,
                    std::string& fileLabel) {
  GameState& state = game.state;
  if (!FindActionSection(game, roomFile, fileLabel)) {
    DebugTrace(game, "actions not found");
    return Lookup::kNoActions;
  }
  DebugTrace(game, "actions found");
  const std::string label = ActionLabel(typedLine);
  // The files in which the command's label was not found: the room file,
  // then the global action file; when both miss, nothing answers the command.
  // Each file names itself while it is searched and its block runs; the
  // label in force is then the one the block left on it.
  roomFile.Relabel(RoomLabel(state.currentRoom));
  int actionMisses = RunAction(game, label, roomFile) ? 0 : 1;
  fileLabel = roomFile.label();
  if (actionMisses == 1) {
    GameFile globalActions(game, GlobalActionPath(state.gameFolder), Access::kRead);
    if (!RunAction(game, label, globalActions)) ++actionMisses;
    fileLabel = globalActions.label();
    globalActions.Close();
  }
  if (actionMisses == 2) return Lookup::kNotAnswered;
  game.console.PrintLine("");
  return Lookup::kAnswered;
}

}  // namespace korqun
