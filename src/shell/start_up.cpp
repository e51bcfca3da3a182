/*
 * Resets the score and the step count and clears the window before the banner, then stores the
 * chosen folder in the game's state.
 */
#include "shell/start_up.h"

#include "console/console.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"

namespace korqun {

bool StartUp(Game& game, std::optional<std::string> answer) {
  game.state.score = 0;
  game.state.stepCount = 0;
  game.console.ClearWindow();
  game.console.PrintLine(kBanner);
  std::string folder =
      ReadKeyboardAnswer(game, "What game should I load? (`quit` to exit) ", std::move(answer));
  // A given answer of "quit" ends the run as a typed one does, and the game folder stays as it
  // was.
  if (folder == "quit") return false;
  game.state.gameFolder = std::move(folder);
  return true;
}

}  // namespace korqun
