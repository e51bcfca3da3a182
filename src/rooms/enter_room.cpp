#include "rooms/enter_room.h"

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/numbers.h"
#include "gamefiles/paths.h"
#include "gamefiles/transfer.h"
#include "rooms/description_line.h"
#include "rooms/status_line.h"
#include "rooms/turn_loop.h"
#include "state/inventory.h"
#include "state/timers.h"

namespace korqun {
namespace {

// Reads the next description line; false at the end of the file, so that a
// room without "&DESC" or "%H" never waits for more lines.
bool NextDescriptionLine(Game& game, std::string& line) {
  game.state.eofFlag = 0;
  line = ReadScriptLine(game, *game.roomFile);
  return game.state.eofFlag == 0;
}

void PauseForKey(Game& game) {
  game.console.PrintLine("Press any key to continue...");
  WaitForKey(game);
}

// Runs the description from the line after "&DESC". The search for "&DESC"
// goes on from the title: the header before it is never "&DESC", and a title
// that is "&DESC" itself starts the description, so the file is read once.
void ShowDescription(Game& game, bool titleStartsDescription) {
  std::string line;
  if (!titleStartsDescription) {
    do {
      if (!NextDescriptionLine(game, line)) return;
    } while (line != kDescriptionStart);
  }

  while (NextDescriptionLine(game, line)) {
    const DescriptionLine description = ClassifyDescriptionLine(line);
    switch (description.directive) {
      case DescriptionDirective::kPassOn: {
        PauseForKey(game);
        std::string next(description.argument);
        game.roomFile.reset();
        TransferToRoom(std::move(next));  // room timers keep running
      }
      case DescriptionDirective::kPause:
        PauseForKey(game);
        break;
      case DescriptionDirective::kSkipIfHeld:
        if (HasItem(game, description.argument)) ReadScriptLine(game, *game.roomFile);
        break;
      case DescriptionDirective::kSkipIfLacking:
        if (!HasItem(game, description.argument)) ReadScriptLine(game, *game.roomFile);
        break;
      case DescriptionDirective::kGive: {
        std::string item(description.argument);
        if (!HasItem(game, item)) AddItem(game, item);
        break;
      }
      case DescriptionDirective::kStartTimer:
        SetTimer(game, NumericValue(description.turns), description.argument);
        break;
      case DescriptionDirective::kEnd:
        return;
      case DescriptionDirective::kText:
        game.console.PrintLine(line);
        break;
    }
  }
}

}  // namespace

void EnterRoom(Game& game, const std::string& room) {
  GameState& state = game.state;
  if (state.resumeFlag == 1) {
    state.resumeFlag = 0;
    game.console.PrintLine("");
    RunTurnLoop(game);
  }
  state.currentFileLabel = room + ".RM";
  const std::string path = RoomPath(state.gameFolder, room);
  DebugTrace(game, "opening " + path);
  game.roomFile.reset();
  if (!IsSafeRoomName(room)) Fail(game, FailureCode::kBadFileName, path);
  game.roomFile.emplace(game, path, Access::kRead);

  if (ReadScriptLineView(game, *game.roomFile) != kRoomHeader) {
    game.console.PrintLine("Room `" + room + "` not recognized as a KorQUN room. Quitting...");
    TransferToFailedEnd(path, "not a room file: its first line is not " + std::string(kRoomHeader));
  }
  state.roomTitle = ReadScriptLine(game, *game.roomFile);
  DebugTrace(game, "room title: " + state.roomTitle);
  state.currentRoom = room;
  game.console.ClearWindow();
  DrawStatusLine(game, state.roomTitle, state.score);
  ShowDescription(game, state.roomTitle == kDescriptionStart);
  game.console.PrintLine("");
  RunTurnLoop(game);
}

}  // namespace korqun
