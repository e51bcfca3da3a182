#include "gamefiles/load_game.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/numbers.h"
#include "gamefiles/paths.h"
#include "gamefiles/transfer.h"

namespace korqun {
namespace {

void EmptyFile(Game& game, const std::string& path) {
  GameFile file(game, path, Access::kWrite);
  file.Close();
}

}  // namespace

void LoadGame(Game& game) {
  GameState& state = game.state;
  game.ArmReaction(Reaction::kGameNotFound);
  state.currentFileLabel = "INT.QUN";
  const std::string path = DescriptorPath(state.gameFolder);
  GameFile descriptor(game, path, Access::kRead);
  DebugTrace(game, "opened " + path);

  if (ReadScriptLineView(game, descriptor) != kGameHeader) {
    descriptor.Close();
    game.console.PrintLine("Game not recognized, quitting...");
    TransferToFailedEnd(path,
                        "not a game descriptor: its first line is not " + std::string(kGameHeader));
  }
  game.console.PrintLine("Game recognized. Loading...");
  const std::string gameTitle = ReadScriptLine(game, descriptor);
  const std::string firstRoom = ReadScriptLine(game, descriptor);
  state.playerName = ReadScriptLine(game, descriptor);
  // A maximum outside the 16-bit range is a broken descriptor.
  auto maxPoints = RoundToInt16(NumericValue(ReadScriptLine(game, descriptor)));
  if (!maxPoints) Fail(game, FailureCode::kOverflow, path);
  state.maxPoints = *maxPoints;
  state.stepCount = 0;
  // A new game has no turns behind it, also when it is started again.
  game.history.Clear();

  EmptyFile(game, InventoryPath(state.gameFolder));
  EmptyFile(game, TimerPath(state.gameFolder));
  DebugTrace(game, "game name: " + gameTitle);
  DebugTrace(game, "first room to run: " + firstRoom);
  DebugTrace(game, "charater's name: " + state.playerName);
  DebugTrace(game, "maximum points:" + SignedForm(state.maxPoints));
  descriptor.Close();
  DebugTrace(game, "file closed");

  game.console.PrintLine("`" + gameTitle + "` loaded successfully.");
  game.console.PrintLine("Press any key...");
  WaitForKey(game);
  TransferToRoom(firstRoom);
}

}  // namespace korqun
