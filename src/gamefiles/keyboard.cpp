#include "gamefiles/keyboard.h"

#include "gamefiles/game.h"
#include "gamefiles/text.h"

namespace korqun {

std::string ReadKeyboardAnswer(Game& game, std::string_view prompt) {
  for (;;) {
    AnswerItem item = ParseAnswerItem(game.console.ReadLine(prompt));
    if (item.alone) return item.text;
    game.console.PrintLine("Redo from start");
  }
}

std::string ReadCommandLine(Game& game) {
  return game.console.ReadLine("> ");
}

void WaitForKey(Game& game) {
  game.console.WaitForKey();
}

}  // namespace korqun
