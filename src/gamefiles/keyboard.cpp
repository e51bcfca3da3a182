/*
 * Gets the player's input from the console: one text item, asked for again until it parses alone,
 * a whole line as typed, or a key press.
 */
#include "gamefiles/keyboard.h"

#include "console/console.h"
#include "files/line_reader.h"
#include "files/text.h"
#include "gamefiles/game.h"

namespace korqun {

// A typed line is cut where a line read from a file is.
static_assert(kLongestTypedLine == kLongestLine);

std::string ReadKeyboardAnswer(Game& game, std::string_view prompt,
                               std::optional<std::string> firstLine) {
  for (;;) {
    std::string line;
    if (firstLine) {
      game.console.Print(prompt);
      game.console.PrintLine(*firstLine);
      line = std::move(*firstLine);
      // A moved-from optional still holds a value; without the reset, a rejected first line would
      // be taken again instead of asking the player.
      firstLine.reset();
    } else {
      line = game.console.ReadLine(prompt);
    }
    AnswerItem item = ParseAnswerItem(line);
    if (item.alone) return item.text;
    game.console.PrintLine("Redo from start");
  }
}

std::string ReadTypedLine(Game& game) {
  return game.console.ReadLine("> ");
}

void WaitForKey(Game& game) {
  game.console.WaitForKey();
}

}  // namespace korqun
