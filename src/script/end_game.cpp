/*
 * Prints the line that sums up a finished game, asks whether to play again and leaves by one of
 * two transfers, so control does not come back to the block that ended the game.
 */
#include "script/end_game.h"

#include <string>

#include "console/console.h"
#include "files/numbers.h"
#include "files/text.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/transfer.h"

namespace korqun {

void EndGame(Game& game, bool won) {
  GameState& state = game.state;
  if (game.watch.gameOver) game.watch.gameOver();
  std::string summary = won ? "You have won the game in" : "You have lost the game in";
  summary += SignedForm(state.stepCount);
  summary += " steps and your final score is";
  summary += SignedForm(state.score);
  summary += " out of possible";
  summary += SignedForm(state.maxPoints);
  summary += '.';
  game.console.PrintLine(summary);
  std::string answer = ReadKeyboardAnswer(game, "Try again? (Y/N) ");
  // Y in either case starts over; another answer, an empty one too, goes on to the end.
  if (UpperCase(answer) == "Y") {
    state.score = 0;
    TransferToNewGame();
  }
  TransferToEnd();
}

}  // namespace korqun
