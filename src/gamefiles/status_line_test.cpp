#include "gamefiles/status_line.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(StatusLineTest, RightHandPartStartsWhereItsLengthPutsIt) {
  const struct {
    std::int16_t score;
    std::int16_t maxPoints;
    int startColumn;
    std::string text;
  } cases[] = {
      {5, 100, 72, "| 5/100 "},
      {0, 10, 73, "| 0/10 "},
      {-5, 100, 72, "|-5/100 "},  // the minus sign right after the bar
      {10, 10, 72, "| 10/10 "},
      {0, 0, 74, "| 0/0 "},
      {32767, 32767, 66, "| 32767/32767 "},
      {-32768, 0, 70, "|-32768/0 "},
      {5, -10, 73, "| 5/-10 "},  // a negative maximum keeps its sign
      {-1, -1, 74, "|-1/-1 "},
  };
  for (const auto& c : cases) {
    StatusRightPart part = ComposeStatusRightPart(c.score, c.maxPoints);
    EXPECT_EQ(part.startColumn, c.startColumn) << c.score << "/" << c.maxPoints;
    EXPECT_EQ(part.text, c.text) << c.score << "/" << c.maxPoints;
    // The closing blank stands in column 79, or in column 80 with a negative maximum.
    int lastColumn = part.startColumn + static_cast<int>(part.text.size()) - 1;
    EXPECT_EQ(lastColumn, c.maxPoints < 0 ? 80 : 79) << c.score << "/" << c.maxPoints;
  }
}

}  // namespace
}  // namespace korqun
