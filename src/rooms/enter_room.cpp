#include "rooms/enter_room.h"

#include "console/console.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/failure.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/status_line.h"
#include "gamefiles/transfer.h"
#include "rooms/description_line.h"
#include "rooms/turn_loop.h"
#include "state/inventory.h"
#include "state/timers.h"

namespace korqun {
namespace {

// Reads the next description line; false at the end of the file, so that a
// room without "&DESC" or "%H" never waits for more lines.
bool NextDescriptionLine(Game& game, GameFile& roomFile, std::string& line) {
  std::optional<std::string_view> next = ReadScriptLineView(game, roomFile);
  if (!next) return false;
  line.assign(*next);
  return true;
}

void PauseForKey(Game& game) {
  game.console.PrintLine("Press any key to continue...");
  WaitForKey(game);
}

// Runs the description from the line after "&DESC", which is searched from
// the first line of the file. Traced, the file is read again from there, so
// that the trace shows the header and the title again on the way. Untraced,
// the search goes on from the title, which gives the same line: the header
// before it is never "&DESC", and a title that is "&DESC" itself starts the
// description; so the file is read once. The directives' failures name the
// room file.
void ShowDescription(Game& game, GameFile& roomFile, bool titleStartsDescription) {
  const std::string& label = roomFile.label();
  std::string line;
  if (game.debugTrace) {
    roomFile.Rewind();
    titleStartsDescription = false;
  }
  if (!titleStartsDescription) {
    do {
      if (!NextDescriptionLine(game, roomFile, line)) return;
    } while (line != kDescriptionStart);
  }

  while (NextDescriptionLine(game, roomFile, line)) {
    const DescriptionLine description = ClassifyDescriptionLine(line);
    switch (description.directive) {
      case DescriptionDirective::kPassOn: {
        PauseForKey(game);
        TransferToRoom(std::string(description.argument));  // room timers keep running
      }
      case DescriptionDirective::kPause:
        PauseForKey(game);
        break;
      case DescriptionDirective::kSkipIfHeld:
        if (HasItem(game, description.argument, label)) ReadScriptLineView(game, roomFile);
        break;
      case DescriptionDirective::kSkipIfLacking:
        if (!HasItem(game, description.argument, label)) ReadScriptLineView(game, roomFile);
        break;
      case DescriptionDirective::kGive: {
        std::string item(description.argument);
        if (!HasItem(game, item, label)) AddItem(game, item, label);
        break;
      }
      case DescriptionDirective::kStartTimer:
        SetTimer(game, NumericValue(description.turns), description.argument, label);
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

GameFile& OpenRoomFile(Game& game, std::optional<GameFile>& roomFile, const std::string& room) {
  GameState& state = game.state;
  const GameFilePath path = RoomPath(state.gameFolder, room);
  DebugTrace(game, "opening " + path.shown);
  if (!IsSafeRoomName(room)) Fail(game, FailureCode::kBadFileName, path);
  GameFile& file = roomFile.emplace(game, path, Access::kRead);

  if (ReadScriptLineView(game, file) != kRoomHeader) {
    game.console.PrintLine("Room `" + room + "` not recognized as a KorQUN room. Quitting...");
    TransferToFailedEnd(path.shown,
                        "not a room file: its first line is not " + std::string(kRoomHeader));
  }
  state.roomTitle = ReadScriptLine(game, file);
  DebugTrace(game, "room title: " + state.roomTitle);
  state.currentRoom = room;
  return file;
}

void EnterRoom(Game& game, std::optional<GameFile>& roomFile, const std::string& room) {
  GameState& state = game.state;
  GameFile& file = OpenRoomFile(game, roomFile, room);
  game.console.ClearWindow();
  DrawStatusLine(game, state.roomTitle, state.score);
  ShowDescription(game, file, state.roomTitle == kDescriptionStart);
  game.console.PrintLine("");
  RunTurnLoop(game, file, file.label());
}

}  // namespace korqun
