// Row 1: the room title on the left, score and maximum on the right, black on
// light grey. Leaves the print window on rows 2 to 25, cursor at row 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korqun {

struct Game;

void DrawStatusLine(Game& game, std::string_view title, std::int16_t score);

// The right-hand part and its start column, for a score and a maximum.
struct StatusRightPart {
  int startColumn;
  std::string text;
};
StatusRightPart ComposeStatusRightPart(std::int16_t score, std::int16_t maxPoints);

}  // namespace korqun
