/*
 * Rebuilds a running game from a KeptTurn: state files first, then score and step count, then the
 * room, whose title the status line needs.
 */
#include "rooms/kept_turn.h"

#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/load_game.h"
#include "gamefiles/paths.h"
#include "gamefiles/state_files.h"
#include "gamefiles/status_line.h"
#include "rooms/enter_room.h"
#include "rooms/turn_loop.h"

namespace korqun {

void ResumeKeptTurn(Game& game, std::optional<GameFile>& roomFile, const KeptTurn& kept) {
  OpenKeptGame(game);
  // One held file is enough for the call; with both empty it is skipped.
  if (kept.files[0] || kept.files[1]) PutBackStateFiles(game, kept.files, kDescriptorLabel);
  game.state.score = kept.score;
  game.state.stepCount = kept.stepCount;
  GameFile& file = OpenRoomFile(game, roomFile, kept.room);
  DrawStatusLine(game, game.state.roomTitle, game.state.score);
  RunTurnLoop(game, file, file.label());
}

}  // namespace korqun
