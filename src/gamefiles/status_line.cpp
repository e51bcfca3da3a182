/*
 * Turns score and maximum into right-aligned text, then hands it to the console with the title.
 */
#include "gamefiles/status_line.h"

#include "console/console.h"
#include "files/numbers.h"
#include "gamefiles/game.h"

namespace korqun {

// SignedForm puts a blank before non-negative numbers; the start counts both, though the maximum's
// is cut: 5 of 100 gives 78 - 2 - 4 = 72.
StatusRightPart ComposeStatusRightPart(std::int16_t score, std::int16_t maxPoints) {
  std::string scoreText = SignedForm(score);
  std::string maxText = SignedForm(maxPoints);
  int start = 78 - static_cast<int>(scoreText.size()) - static_cast<int>(maxText.size());
  std::size_t firstNonBlank = maxText.find_first_not_of(' ');
  return {start, "|" + scoreText + "/" + maxText.substr(firstNonBlank) + " "};
}

void DrawStatusLine(Game& game, std::string_view title, std::int16_t score) {
  StatusRightPart right = ComposeStatusRightPart(score, game.state.maxPoints);
  game.console.DrawStatusLine(StatusLine{title, right.text, right.startColumn});
}

}  // namespace korqun
