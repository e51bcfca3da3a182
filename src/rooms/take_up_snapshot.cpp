/*
 * Turns a PromptSnapshot back into a live prompt, restoring files, numbers and room before control
 * passes to the turn loop for good.
 */
#include "rooms/take_up_snapshot.h"

#include "console/console.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/load_game.h"
#include "gamefiles/prompt_snapshot.h"
#include "gamefiles/state_files.h"
#include "gamefiles/status_line.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "rooms/turn_loop.h"

namespace korqun {

void TakeUpSnapshot(Game& game, std::optional<GameFile>& roomFile, const PromptSnapshot& snapshot,
                    const TakeUp& how, std::string_view label) {
  if (how.openGame) OpenKeptGame(game);
  PutBackStateFiles(game, snapshot.files, label);
  // RunTurnLoop hands score and step count to the turn history before its first prompt, so both
  // must be restored by then.
  game.state.score = snapshot.score;
  game.state.stepCount = snapshot.stepCount;
  GameFile& file = OpenRoomFile(game, roomFile, snapshot.room);
  DrawStatusLine(game, game.state.roomTitle, game.state.score);
  // An empty note also drops its blank line.
  if (!how.note.empty()) {
    game.console.PrintLine(how.note);
    game.console.PrintLine("");
  }
  // The label in force at the prompt is the room file's, as at a room's entry.
  RunTurnLoop(game, file, file.label());
}

}  // namespace korqun
