#include "console/terminal/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

TEST(WrapWordsTest, BreaksBetweenWordsAndCutsLongWords) {
  const struct {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Kor-QUN wants a terminal of at least 20x5; this one is 15x4.",
       15,
       {"Kor-QUN wants a", "terminal of at", "least 20x5;", "this one is", "15x4."}},
      {"one two", 7, {"one two"}},
      {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"a  b", 80, {"a b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

// Each drawing of the status line is one line, laid out at the terminal's
// width, or as wide as keeps the score part whole.
TEST(TerminalLinesTest, TheStatusLineKeepsItsScorePartWhole) {
  const struct {
    int columns;
    std::string title;
    std::string scorePart;
    int scoreColumn;
    std::string shown;
  } cases[] = {
      {15, "Hall", "| 5/10 ", 73, " Hall  | 5/10\n"},
      {8, "Hall", "| 0/10000 ", 70, " | 0/10000\n"},
      {8, "", "|-32768/-32768 ", 65, " |-32768/-32768\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    TerminalLines lines(out);
    lines.SetColumns(c.columns);
    lines.DrawStatusLine(StatusLine{c.title, c.scorePart, c.scoreColumn});
    EXPECT_EQ(out, c.shown) << c.columns << " " << c.scorePart;
  }
}

}  // namespace
}  // namespace korqun
