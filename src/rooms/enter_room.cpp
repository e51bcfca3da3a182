#include "rooms/enter_room.h"

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/numbers.h"
#include "gamefiles/paths.h"
#include "gamefiles/text.h"
#include "gamefiles/transfer.h"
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
    } while (line != "&DESC");
  }

  while (NextDescriptionLine(game, line)) {
    std::string_view directive = TextAt(line, 1, 2);
    if (directive == "%P") {
      PauseForKey(game);
      std::string next(TextFrom(line, 4));
      game.roomFile.reset();
      TransferToRoom(std::move(next));  // room timers keep running
    }
    if (line == "%S") {
      PauseForKey(game);
    } else if (directive == "%I") {
      if (HasItem(game, TextFrom(line, 4))) ReadScriptLine(game, *game.roomFile);
    } else if (directive == "%N") {
      if (!HasItem(game, TextFrom(line, 4))) ReadScriptLine(game, *game.roomFile);
    } else if (directive == "%G") {
      std::string item(TextFrom(line, 4));
      if (!HasItem(game, item)) AddItem(game, item);
    } else if (directive == "%T") {
      SetTimer(game, NumericValue(TextAt(line, 4, 2)), TextFrom(line, 7));
    } else if (line == "%H") {
      return;
    } else {
      game.console.PrintLine(line);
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
    TransferToEnd();
  }
  state.roomTitle = ReadScriptLine(game, *game.roomFile);
  DebugTrace(game, "room title: " + state.roomTitle);
  state.currentRoom = room;
  game.console.ClearWindow();
  DrawStatusLine(game, state.roomTitle, state.score);
  ShowDescription(game, state.roomTitle == "&DESC");
  game.console.PrintLine("");
  RunTurnLoop(game);
}

}  // namespace korqun
