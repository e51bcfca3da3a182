#include "shell/driver.h"

#include <optional>
#include <string>
#include <utility>

#include "files/paths.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/load_game.h"
#include "gamefiles/transfer.h"
#include "rooms/enter_room.h"
#include "rooms/take_up_snapshot.h"
#include "rooms/turn_loop.h"
#include "shell/start_up.h"

namespace korqun {
namespace {

// A game its host kept: opened as a start opens it, its state files kept.
constexpr TakeUp kKeptByHost{.openGame = true};

}  // namespace

RunEnd RunKorqun(Console& console, FileSystem& files, const RunOptions& options) {
  Game game(console, files);
  game.debugTrace = options.debugTrace;
  game.stateHome = options.stateHome;
  game.installedFolders = options.installedFolders;
  game.watch = options.watch;
  // The current room's file. It is closed here, when the next move is taken
  // up, and never below, where a block may still be reading it.
  std::optional<GameFile> roomFile;
  std::optional<PromptSnapshot> kept = options.keptPrompt;
  try {
    Transfer next{.kind = Transfer::Kind::kStartGame};
    if (kept) {
      game.state.gameFolder = options.gameAnswer.value_or("");
    } else if (!StartUp(game, options.gameAnswer)) {
      return {};
    } else if (options.gameChosen) {
      kept = options.gameChosen(game);
    }
    if (kept) {
      // Its state files put back are named by the game's descriptor.
      next = Transfer{.kind = Transfer::Kind::kTakeUpSnapshot,
                      .label = std::string(kDescriptorLabel),
                      .snapshot = std::move(*kept),
                      .takeUp = kKeptByHost};
    }
    for (;;) {
      try {
        switch (next.kind) {
          case Transfer::Kind::kStartGame:
            // A game started again begins with nothing of the last one open
            // and nothing of its status line.
            roomFile.reset();
            console.RemoveStatusLine();
            LoadGame(game);
          case Transfer::Kind::kEnterRoom:
            roomFile.reset();
            EnterRoom(game, roomFile, next.room);
          case Transfer::Kind::kResumeAtPrompt:
            // Only a SAVE or LOAD goes back to the prompt, and only from a
            // room's turn loop: the room file is open, and the label in force
            // is the one they had.
            ResumeTurnLoop(game, *roomFile, std::move(next.label));
          case Transfer::Kind::kTakeUpSnapshot:
            // The prompt UNDO went back to, or where the host kept the game.
            roomFile.reset();
            TakeUpSnapshot(game, roomFile, next.snapshot, next.takeUp, next.label);
          case Transfer::Kind::kEndProgram: {
            RunEnd end{.exitStatus = next.exitStatus,
                       .failedFile = std::move(next.failedFile),
                       .reason = std::move(next.reason),
                       .stateFolderFailed = next.stateFolderFailed};
            if (game.armedReaction == Reaction::kGameNotFound && end.exitStatus != kExitSuccess) {
              end.gameNotFound = game.state.gameFolder;
            }
            return end;
          }
        }
      } catch (Transfer& transfer) {
        next = std::move(transfer);
      }
    }
  } catch (const ConsoleClosed& closed) {
    return {.exitStatus = closed.signal == 0 ? kExitSuccess : 128 + closed.signal,
            .consoleClosed = true};
  }
}

int RunKorqun(Console& console, FileSystem& files) {
  return RunKorqun(console, files, {}).exitStatus;
}

}  // namespace korqun
