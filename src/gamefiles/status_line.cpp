#include "gamefiles/status_line.h"

#include "gamefiles/game.h"
#include "gamefiles/numbers.h"

namespace korqun {

StatusRightPart ComposeStatusRightPart(std::int16_t score, std::int16_t maxPoints) {
  std::string scoreText = SignedForm(score);
  std::string maxText = SignedForm(maxPoints);
  int start = 78 - static_cast<int>(scoreText.size()) - static_cast<int>(maxText.size());
  std::size_t firstNonBlank = maxText.find_first_not_of(' ');
  return {start, "|" + scoreText + "/" + maxText.substr(firstNonBlank) + " "};
}

void DrawStatusLine(Game& game, std::string_view title, std::int16_t score) {
  Console& console = game.console;
  console.SetWindow(1, kScreenRows);
  console.SetColours(Colour::kBlack, Colour::kLightGrey);
  console.PrintLine(std::string(kScreenColumns, ' '));
  console.MoveCursor(1, 1);
  std::string left = " ";
  left.append(title);
  console.PrintLine(left);
  StatusRightPart right = ComposeStatusRightPart(score, game.state.maxPoints);
  console.MoveCursor(1, right.startColumn);
  console.PrintLine(right.text);
  console.SetWindow(2, kScreenRows);
  console.SetColours(Colour::kLightGrey, Colour::kBlack);
}

}  // namespace korqun
