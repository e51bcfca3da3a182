#include "shell/driver.h"

#include "gamefiles/game.h"
#include "gamefiles/load_game.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "shell/start_up.h"

namespace korqun {

int RunKorqun(Console& console, FileSystem& files) {
  Game game(console, files);
  try {
    if (!StartUp(game)) return 0;
    Transfer next{Transfer::Kind::kStartGame, {}};
    for (;;) {
      try {
        switch (next.kind) {
          case Transfer::Kind::kStartGame:
            LoadGame(game);
          case Transfer::Kind::kEnterRoom:
            EnterRoom(game, next.room);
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
