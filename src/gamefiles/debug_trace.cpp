/*
 * Prints the text behind "DEBUG: " without testing game.debugTrace; DebugTrace tests it before
 * calling here.
 */
#include "gamefiles/debug_trace.h"

#include <string>

#include "console/console.h"
#include "gamefiles/game.h"

namespace korqun {

void PrintDebugTrace(Game& game, std::string_view text) {
  std::string line = "DEBUG: ";
  line.append(text);
  game.console.PrintLine(line);
}

}  // namespace korqun
