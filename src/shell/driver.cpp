#include "shell/driver.h"

#include "gamefiles/game.h"
#include "gamefiles/load_game.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "shell/start_up.h"

namespace korqun {

RunEnd RunKorqun(Console& console, FileSystem& files, const RunOptions& options) {
  Game game(console, files);
  game.debugTrace = options.debugTrace;
  try {
    if (!StartUp(game, options.gameAnswer)) return {};
    Transfer next{.kind = Transfer::Kind::kStartGame};
    for (;;) {
      try {
        switch (next.kind) {
          case Transfer::Kind::kStartGame:
            // A new game loads with nothing of the last one's status line.
            console.RemoveStatusLine();
            LoadGame(game);
          case Transfer::Kind::kEnterRoom:
            EnterRoom(game, next.room);
          case Transfer::Kind::kEndProgram:
            return {next.exitStatus, std::move(next.failedFile), std::move(next.reason)};
        }
      } catch (Transfer& transfer) {
        next = std::move(transfer);
      }
    }
  } catch (const ConsoleClosed& closed) {
    return {closed.signal == 0 ? kExitSuccess : 128 + closed.signal, {}, {}};
  }
}

int RunKorqun(Console& console, FileSystem& files) {
  return RunKorqun(console, files, {}).exitStatus;
}

}  // namespace korqun
