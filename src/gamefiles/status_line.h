// Row 1: the room title on the left, score and maximum on the right, in
// inverse video; printing goes on beneath it. The core composes the texts for
// an 80-column line; the console lays them out for its width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korqun {

struct Game;

void DrawStatusLine(Game& game, std::string_view title, std::int16_t score);

// The right-hand part and its start column on an 80-column line, for a score
// and a maximum.
struct StatusRightPart {
  int startColumn;
  std::string text;
};
StatusRightPart ComposeStatusRightPart(std::int16_t score, std::int16_t maxPoints);

}  // namespace korqun
