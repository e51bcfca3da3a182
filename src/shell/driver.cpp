#include "shell/driver.h"

#include <optional>

#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/load_game.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "rooms/turn_loop.h"
#include "rooms/undo.h"
#include "shell/start_up.h"

namespace korqun {

int RunKorqun(Console& console, FileSystem& files) {
  Game game(console, files);
  // The current room's file. It is closed here, when the next move is taken
  // up, and never below, where a block may still be reading it.
  std::optional<GameFile> roomFile;
  try {
    if (!StartUp(game)) return 0;
    Transfer next{Transfer::Kind::kStartGame, {}};
    for (;;) {
      try {
        switch (next.kind) {
          case Transfer::Kind::kStartGame:
            // A game started again begins with nothing of the last one open.
            roomFile.reset();
            LoadGame(game);
          case Transfer::Kind::kEnterRoom:
            roomFile.reset();
            EnterRoom(game, roomFile, next.room);
          case Transfer::Kind::kResumeAtPrompt:
            // Only a SAVE or LOAD goes back to the prompt, and only from a
            // room's turn loop: the room file is open.
            ResumeTurnLoop(game, *roomFile);
          case Transfer::Kind::kReturnAfterUndo:
            roomFile.reset();
            ResumeUndoneTurn(game, roomFile, next.room);
          case Transfer::Kind::kEndProgram:
            return 0;
        }
      } catch (Transfer& transfer) {
        next = std::move(transfer);
      }
    }
  } catch (const ConsoleClosed&) {
  }
  return 0;
}

}  // namespace korqun
