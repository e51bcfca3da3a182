#include "shell/start_up.h"

#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"

namespace korqun {

bool StartUp(Game& game) {
  game.state.score = 0;
  game.state.stepCount = 0;
  game.console.ClearWindow();
  game.console.PrintLine(kBanner);
  std::string answer = ReadKeyboardAnswer(game, "What game should I load? (`quit` to exit) ");
  if (answer == "quit") return false;
  game.state.gameFolder = std::move(answer);
  return true;
}

}  // namespace korqun
