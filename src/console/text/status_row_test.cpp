#include "console/text/status_row.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(StatusLayoutTest, KeepsTheScoreAtTheRightEdgeAndFitsTheTitle) {
  const struct {
    int width;
    std::string title;
    std::string score;
    int scoreColumn;
    std::string row;
  } cases[] = {
      // As on the classic screen at 80 columns.
      {80, "Hall", "| 5/100 ", 72, " Hall" + std::string(66, ' ') + "| 5/100  "},
      // Wider: the score part keeps its distance from the right edge.
      {120, "Hall", "| 5/100 ", 72, " Hall" + std::string(106, ' ') + "| 5/100  "},
      // A negative maximum ends in the last column, at any width.
      {100, "", "|-13/-10 ", 72, std::string(91, ' ') + "|-13/-10 "},
      // Narrower: the title is cut before the score part, which stays whole.
      {30, "A very long room title", "| 0/10 ", 73, " A very long room titl| 0/10  "},
      {20, "Hall", "| 32767/32767 ", 66, " Hall| 32767/32767  "},
      // A wide glyph that would straddle the score part is cut whole.
      {20, "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", "| 0/10 ", 73,
       " \xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD"
       "     | 0/10  "},
      {20, "abcdefghij\xE4\xB8\xAD", "| 0/10 ", 73, " abcdefghij | 0/10  "},
      // At 80 a title reaching the score part is overwritten by it.
      {80, std::string(79, 't'), "| 0/10 ", 73, " " + std::string(71, 't') + "| 0/10 t"},
  };
  for (const auto& c : cases) {
    StatusLayout layout = LayOutStatusLine(StatusLine{c.title, c.score, c.scoreColumn}, c.width);
    ASSERT_EQ(layout.row.size(), static_cast<std::size_t>(c.width));
    std::string row;
    for (const Cell& cell : layout.row) {
      row += cell.Glyph();
      EXPECT_EQ(cell.Style(), CellStyle::kStatus);
    }
    EXPECT_EQ(row, c.row) << c.width << " " << c.title;
    EXPECT_TRUE(layout.runOn.empty());
  }
}

// The plain lines count bytes, not glyphs: each byte of the bytes form takes
// a column, so the score part may cut a UTF-8 sequence, and a tab is one
// column, kept as it is.
TEST(StatusLayoutTest, ThePlainRowCountsTheBytesOfTheVisibleForm) {
  const struct {
    std::string title;
    std::string score;
    int scoreColumn;
    std::string row;
  } cases[] = {
      {"Hall", "| 5/100 ", 72, " Hall" + std::string(66, ' ') + "| 5/100"},
      {"", "|-13/-10 ", 72, std::string(71, ' ') + "|-13/-10"},
      {"A\x1B"
       "B",
       "| 0/10 ", 73, " A^[B" + std::string(67, ' ') + "| 0/10"},
      {"a\tb", "| 5/100 ", 72, " a\tb" + std::string(67, ' ') + "| 5/100"},
      {std::string(68, 'x') + "\xC3\xA9", "| 0/10 ", 71, " " + std::string(68, 'x') + "\xC3| 0/10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainStatusRow(StatusLine{c.title, c.score, c.scoreColumn}), c.row) << c.title;
  }
}

// The web page's bar: the 80 cells of the screen's row, trailing blanks kept.
TEST(StatusLayoutTest, TheRowTextIsTheEightyColumnRow) {
  const struct {
    std::string title;
    std::string row;
  } cases[] = {
      {"Hall", " Hall" + std::string(66, ' ') + "| 5/100  "},
      {"a\tb", " a      b" + std::string(62, ' ') + "| 5/100  "},
      {std::string(69, 'x') + "\xE4\xB8\xAD", " " + std::string(69, 'x') + " | 5/100  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusRowText(StatusLine{c.title, "| 5/100 ", 72}), c.row) << c.title;
  }
}

TEST(SpokenStatusLineTest, SaysTheTitleAndTheScoreInWords) {
  const struct {
    std::string title;
    std::string score;
    std::string spoken;
  } cases[] = {
      {"The Headland", "| 0/50 ", "The Headland, score 0 of 50"},
      {"Hall", "|-5/100 ", "Hall, score -5 of 100"},
      {"Hall", "| 32767/-10 ", "Hall, score 32767 of -10"},
      {"", "| 5/10 ", "score 5 of 10"},
      {"Caf\xE9  ", "| 0/10 ", "Caf\xE9  , score 0 of 10"},  // the title's bytes as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpokenStatusLine(StatusLine{c.title, c.score, 72}), c.spoken) << c.title;
  }
}

}  // namespace
}  // namespace korqun
