#include "gamefiles/load_game.h"

#include <cerrno>
#include <string>

#include "console/console.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/failure.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/state_files.h"
#include "gamefiles/state_folder.h"
#include "gamefiles/transfer.h"
#include "gamefiles/turn_history.h"

namespace korqun {

namespace {

struct OpenedGame {
  std::string title;
  std::string firstRoom;
};

// Everything of a game's start up to its first room: the game folder held
// and locked, the descriptor read, what a killed run left finished. A new
// game then has its state files emptied; a kept game keeps them, and shows
// nothing unless it fails.
OpenedGame OpenGame(Game& game, bool keptGame) {
  GameState& state = game.state;
  game.ArmReaction(Reaction::kGameNotFound);
  // The game folder is opened once: what the interpreter writes is reached
  // from it for the rest of the run. A folder that cannot be opened is a
  // descriptor that cannot be read. Whatever fails up to the first room is
  // named by the descriptor's label.
  const GameFilePath path = DescriptorPath(state.gameFolder);
  int folder = -1;
  if (int error = HoldGameFolder(game, folder)) {
    Fail(game, FailureCodeFromErrno(error), path, error);
  }
  GameFile descriptor(game, path, Access::kRead);
  DebugTrace(game, "opened " + path.shown);
  // The game is found: from its descriptor's first line on, whatever fails
  // is a file error.
  game.ArmReaction(Reaction::kFileError);

  if (ReadScriptLineView(game, descriptor) != kGameHeader) {
    descriptor.Close();
    game.console.PrintLine("Game not recognized, quitting...");
    TransferToFailedEnd(path.shown,
                        "not a game descriptor: its first line is not " + std::string(kGameHeader));
  }
  if (!keptGame) game.console.PrintLine("Game recognized. Loading...");
  // A game folder this user cannot write keeps its state in a folder of the
  // user's own, held from here on in its place.
  {
    StateFolderProblem problem;
    if (!SettleStateFolder(game, problem)) {
      const FailureCode code = FailureCodeFromErrno(problem.error);
      if (problem.stateFolder.empty() && !problem.failed.empty()) {
        Fail(game, code, problem.failed, path.label, problem.error);
      }
      FailStateFolder(
          game, code,
          problem.stateFolder.empty() ? GameFolderPath(state.gameFolder) : problem.stateFolder,
          path.label, problem.Reason());
    }
    folder = game.heldFolder;
  }
  // One interpreter per game folder (or state folder): a second one ends
  // before it changes anything. The lock goes with the process; where the
  // file system has no locks the game is played without one.
  if (!game.folderLocked) {
    int error = game.files.LockFolder(folder);
    if (error == EWOULDBLOCK) {
      descriptor.Close();
      game.console.PrintLine(kPlayedElsewhere);
      TransferToFailedEnd(GameFolderPath(state.gameFolder),
                          "another interpreter is playing this game");
    }
    game.folderLocked = error == 0;
  }
  OpenedGame opened;
  opened.title = ReadScriptLine(game, descriptor);
  opened.firstRoom = ReadScriptLine(game, descriptor);
  state.playerName = ReadScriptLine(game, descriptor);
  // A maximum outside the 16-bit range is a broken descriptor.
  auto maxPoints = RoundToInt16(NumericValue(ReadScriptLine(game, descriptor)));
  if (!maxPoints) Fail(game, FailureCode::kOverflow, path);
  state.maxPoints = *maxPoints;
  state.stepCount = 0;
  // A new game has no turns behind it, also when it is started again.
  game.history->Clear();

  // What a run that was killed left half done: a saved game is finished; the
  // state files, emptied next, need no more than that. Whatever cannot be
  // finished now is left for the next SAVE or LOAD.
  CompletePendingStateFiles(game);
  CompletePendingGroup(game, SavedGameGroup(state.gameFolder));
  if (!keptGame) EmptyStateFiles(game, path.label);
  DebugTrace(game, "game name: " + opened.title);
  DebugTrace(game, "first room to run: " + opened.firstRoom);
  DebugTrace(game, "charater's name: " + state.playerName);
  DebugTrace(game, "maximum points:" + SignedForm(state.maxPoints));
  descriptor.Close();
  DebugTrace(game, "file closed");
  return opened;
}

}  // namespace

void LoadGame(Game& game) {
  const OpenedGame opened = OpenGame(game, false);
  game.console.PrintLine("`" + opened.title + "` loaded successfully.");
  game.console.PrintLine("Press any key...");
  WaitForKey(game);
  TransferToRoom(opened.firstRoom);
}

void OpenKeptGame(Game& game) {
  OpenGame(game, true);
}

}  // namespace korqun
