/*
 * Checks how ScreenModel places text on the 80x25 grid: wrapping, scrolling, tabs, wide and
 * combining glyphs. The tests build their own screen, drive it with moves and prints, then read
 * back cells, rows and the cursor. DrawStatus is the shared setup that fills row 1 and leaves the
 * print window at row 2 and below. Scrolls are checked through the pending list, which adds up
 * while a test runs since nothing here takes it away.
 */
#include "console/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

// Drops the padding, so a printed trailing space and an empty cell look the same to tests that use
// it.
std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The status line as the core draws it.
void DrawStatus(ScreenModel& screen, std::string_view title, std::string_view right,
                int rightColumn) {
  screen.SetWindow(1, kScreenRows);
  screen.SetColours(Colour::kBlack, Colour::kLightGrey);
  // Eighty spaces paint the whole row in the status colours first; the title and the right part
  // then cover only some of its cells.
  screen.Print(std::string(kScreenColumns, ' '));
  screen.LineEnd();
  screen.MoveCursor(1, 1);
  screen.Print(std::string(" ") + std::string(title));
  screen.LineEnd();
  screen.MoveCursor(1, rightColumn);
  screen.Print(right);
  screen.LineEnd();
  // With the window's top back at row 2, later scrolls and clears leave the status line alone.
  screen.SetWindow(2, kScreenRows);
  screen.SetColours(Colour::kLightGrey, Colour::kBlack);
}

TEST(ScreenModelTest, StatusLineFillsRowOneAndLeavesTheRestAlone) {
  ScreenModel screen;
  screen.MoveCursor(2, 1);
  screen.Print("below");
  DrawStatus(screen, "Hall", "| 5/100 ", 72);
  // The right part has 8 characters from column 72, so it ends in column 79 and the last cell
  // keeps its painted space: 5 + 66 + 9 = 80.
  EXPECT_EQ(screen.RowText(1), " Hall" + std::string(66, ' ') + "| 5/100  ");
  for (int column = 1; column <= kScreenColumns; ++column) {
    EXPECT_EQ(screen.At(1, column).background, Colour::kLightGrey) << column;
    EXPECT_EQ(screen.At(1, column).foreground, Colour::kBlack) << column;
  }
  EXPECT_EQ(Trimmed(screen, 2), "below");
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_TRUE(screen.PendingScrolls().empty());
}

TEST(ScreenModelTest, AFullLineThenALineEndAdvancesOneRow) {
  struct Case {
    int startColumn;
    int printed;
    int rowAfterLineEnd;
  };
  // A wrap takes the line end that directly follows it: 80 columns from row 2 end on row 3, as 79
  // do. With 81 the last character is already on row 3, so the line end counts and gives row 4.
  const Case cases[] = {{1, 80, 3}, {1, 79, 3}, {41, 40, 3}, {1, 81, 4}, {1, 160, 4}, {1, 0, 3}};
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.SetWindow(2, kScreenRows);
    screen.MoveCursor(2, c.startColumn);
    screen.Print(std::string(static_cast<std::size_t>(c.printed), 'x'));
    screen.LineEnd();
    EXPECT_EQ(screen.Row(), c.rowAfterLineEnd) << c.startColumn << "+" << c.printed;
    EXPECT_EQ(screen.Column(), 1);
  }
}

TEST(ScreenModelTest, PrintingInColumn80MovesOnAtOnce) {
  ScreenModel screen;
  screen.SetWindow(2, kScreenRows);
  screen.MoveCursor(kScreenRows, 1);
  screen.Print(std::string(80, 'a'));
  // Like an old console the wrap scrolls now, before anything else is printed.
  EXPECT_EQ(screen.Row(), kScreenRows);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(Trimmed(screen, kScreenRows - 1), std::string(80, 'a'));
  // The wrap on the bottom row has moved the text up to row 24 and recorded one scrolled line.
  EXPECT_EQ(screen.PendingScrollLines(), 1);
  screen.LineEnd();  // taken by the wrap
  EXPECT_EQ(screen.PendingScrollLines(), 1);
  screen.LineEnd();
  EXPECT_EQ(screen.PendingScrollLines(), 2);
}

TEST(ScreenModelTest, ScrollingStaysInsideTheWindow) {
  ScreenModel screen;
  DrawStatus(screen, "Hall", "| 0/10 ", 73);
  std::string statusRow = screen.RowText(1);
  for (int line = 1; line <= 30; ++line) {
    screen.Print("line " + std::to_string(line));
    screen.LineEnd();
  }
  EXPECT_EQ(screen.RowText(1), statusRow);
  EXPECT_EQ(Trimmed(screen, 2), "line 8");
  EXPECT_EQ(Trimmed(screen, 24), "line 30");
  EXPECT_EQ(Trimmed(screen, 25), "");
  // Scrolls of the same window are gathered in one entry with a line count.
  ASSERT_EQ(screen.PendingScrolls().size(), 1u);
  EXPECT_EQ(screen.PendingScrolls()[0].top, 2);
  EXPECT_EQ(screen.PendingScrolls()[0].bottom, kScreenRows);
  EXPECT_EQ(screen.PendingScrolls()[0].lines, 7);
}

TEST(ScreenModelTest, ClearWindowClearsOnlyTheWindow) {
  ScreenModel screen;
  DrawStatus(screen, "Hall", "| 0/10 ", 73);
  screen.Print("text");
  screen.ClearWindow();
  EXPECT_EQ(Trimmed(screen, 1), " Hall" + std::string(67, ' ') + "| 0/10");
  EXPECT_EQ(Trimmed(screen, 2), "");
  EXPECT_EQ(screen.Row(), 2);
}

TEST(ScreenModelTest, TabsStopAtMultiplesOfEight) {
  ScreenModel screen;
  screen.Print("a\tb\t\tc");
  EXPECT_EQ(Trimmed(screen, 1), "a       b               c");
  // The stop after column 75 would be column 81, so the tab wraps to the next row.
  screen.MoveCursor(1, 75);
  screen.Print("\tz");
  EXPECT_EQ(screen.At(2, 1).glyph, "z");
}

TEST(ScreenModelTest, WideGlyphsTakeTwoCellsAndNeverSplit) {
  ScreenModel screen;
  screen.MoveCursor(1, 79);
  screen.Print("\xE4\xB8\xAD\xE4\xB8\xAD");  // the first fits in 79-80, the second wraps
  EXPECT_EQ(screen.At(1, 79).glyph, "\xE4\xB8\xAD");
  // Width 0 marks the right half of a wide glyph.
  EXPECT_EQ(screen.At(1, 80).width, 0);
  EXPECT_EQ(screen.At(2, 1).glyph, "\xE4\xB8\xAD");
  screen.MoveCursor(1, 80);
  screen.Print("\xE5\x9B\xBD");  // no room in column 80
  EXPECT_EQ(screen.At(2, 1).glyph, "\xE5\x9B\xBD");
  screen.MoveCursor(2, 2);
  screen.Print("x");  // over the right half: the left half goes too
  EXPECT_EQ(screen.RowText(2).substr(0, 2), " x");
}

TEST(ScreenModelTest, CombiningMarksJoinTheGlyphBefore) {
  ScreenModel screen;
  screen.Print("e\xCC\x81!");
  EXPECT_EQ(screen.At(1, 1).glyph, "e\xCC\x81");
  EXPECT_EQ(screen.At(1, 2).glyph, "!");
}

TEST(ScreenModelTest, LastUsedRowFindsTheLowestText) {
  ScreenModel screen;
  EXPECT_EQ(screen.LastUsedRow(), 0);
  DrawStatus(screen, "Hall", "| 0/10 ", 73);
  EXPECT_EQ(screen.LastUsedRow(), 1);
  screen.MoveCursor(9, 1);
  screen.Print("bye");
  EXPECT_EQ(screen.LastUsedRow(), 9);
  // The line end moves the cursor to row 10, but only text counts as use.
  screen.LineEnd();
  EXPECT_EQ(screen.LastUsedRow(), 9);
}

}  // namespace
}  // namespace korqun
