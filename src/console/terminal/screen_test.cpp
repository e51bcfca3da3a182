/*
 * Checks ScreenModel, the picture of the terminal held in memory, by printing into it and reading
 * back rows, cells, the cursor and the scrolls it has noted down. Rows and columns count from 1,
 * and the window that text scrolls in starts below the status line once there is one. Each test
 * builds its own models, so no state passes between tests.
 */
#include "console/terminal/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

// RowText gives the row at its full width, so the trailing blanks are cut and a blank row compares
// equal to an empty string.
std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> Rows(const ScreenModel& screen, int from, int to) {
  std::vector<std::string> rows;
  for (int row = from; row <= to; ++row) rows.push_back(Trimmed(screen, row));
  return rows;
}

std::string RowOf(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& cell : cells) text += cell.Glyph();
  return text;
}

TEST(StatusLayoutTest, ATitleLongerThanTheRowRunsOnBelowFromEightyColumns) {
  std::string title(100, 'x');
  title += "END";
  StatusLayout wide = LayOutStatusLine(StatusLine{title, "| 0/10 ", 73}, 80);
  // The score starts at column 73 and covers what the title has in columns 73 to 79. Column 80 is
  // the title's again: after the leading blank it holds the title's 79th character.
  EXPECT_EQ(RowOf(wide.row), " " + std::string(71, 'x') + "| 0/10 x");
  // Of the title's 103 characters 79 have had their place on row 1, shown or covered, so 24 run
  // on: 21 x and END.
  ASSERT_EQ(wide.runOn.size(), 103u - 79u);
  EXPECT_EQ(wide.runOn.back().text, "D");

  ScreenModel screen(25, 80);
  screen.DrawStatusLine(StatusLine{title, "| 0/10 ", 73});
  EXPECT_EQ(Trimmed(screen, 2), std::string(21, 'x') + "END");
  // The run-on keeps the status style on row 2, but only in its 24 cells; column 30 lies past
  // them.
  EXPECT_EQ(screen.At(2, 1).Style(), CellStyle::kStatus);
  EXPECT_EQ(screen.At(2, 30).Style(), CellStyle::kText);
  EXPECT_EQ(screen.Row(), 2);  // the room's text then prints over row 2
  EXPECT_EQ(screen.Column(), 1);

  EXPECT_TRUE(LayOutStatusLine(StatusLine{title, "| 0/10 ", 73}, 79).runOn.empty());
}

TEST(ScreenModelTest, TheStatusLineTakesRowOneAndLeavesTheRestAlone) {
  ScreenModel screen(25, 80);
  EXPECT_EQ(screen.WindowTop(), 1);
  screen.Print("first row");
  screen.LineEnd();
  screen.Print("below");
  screen.DrawStatusLine(StatusLine{"Hall", "| 5/100 ", 72});
  // Five columns of title and 66 blanks put the score at column 72. Nothing is left of "first
  // row": the status line is drawn over row 1 and does not push the text down.
  EXPECT_EQ(screen.RowText(1), " Hall" + std::string(66, ' ') + "| 5/100  ");
  EXPECT_EQ(Trimmed(screen, 2), "below");
  EXPECT_EQ(screen.WindowTop(), 2);
  EXPECT_EQ(screen.Row(), 2);  // the cursor stays where it was
  EXPECT_EQ(screen.Column(), 6);
  EXPECT_TRUE(screen.PendingScrolls().empty());

  ScreenModel fresh(25, 80);  // a cursor on row 1 goes below the status line
  fresh.DrawStatusLine(StatusLine{"Hall", "| 5/100 ", 72});
  EXPECT_EQ(fresh.Row(), 2);

  // Removing the line blanks row 1 and gives it back to the window.
  screen.RemoveStatusLine();
  EXPECT_EQ(Trimmed(screen, 1), "");
  EXPECT_EQ(screen.At(1, 1).Style(), CellStyle::kText);
  EXPECT_EQ(screen.WindowTop(), 1);
}

TEST(ScreenModelTest, AFullRowThenALineEndAdvancesOneRow) {
  struct Case {
    int columns;
    int startColumn;
    int printed;
    int rowAfterLineEnd;
  };
  // All start on row 2. Eighty characters fill it and the cursor waits at its end, so the line end
  // goes to row 3, not 4; the 81st opens row 3 and the line end goes to 4. At 30 columns, 61
  // characters take rows 2 to 4, giving 5.
  const Case cases[] = {{80, 1, 80, 3},  {80, 1, 79, 3}, {80, 41, 40, 3}, {80, 1, 81, 4},
                        {80, 1, 160, 4}, {80, 1, 0, 3},  {30, 1, 30, 3},  {30, 1, 61, 5}};
  for (const Case& c : cases) {
    ScreenModel screen(25, c.columns);
    screen.DrawStatusLine(StatusLine{"", "| 0/0 ", 74});
    screen.MoveCursor(2, c.startColumn);
    screen.Print(std::string(static_cast<std::size_t>(c.printed), 'x'));
    screen.LineEnd();
    EXPECT_EQ(screen.Row(), c.rowAfterLineEnd)
        << c.columns << ":" << c.startColumn << "+" << c.printed;
    EXPECT_EQ(screen.Column(), 1);
  }
}

TEST(ScreenModelTest, TextWrapsBetweenWords) {
  // A word moves to the next row only if it fits there whole. After "ab " on a row of 10, the ten
  // letters of "abcdefghij" move, while sixteen letters stay and break after the seventh.
  const struct {
    int columns;
    std::vector<std::string> prints;  // "\n" is a line end
    std::vector<std::string> rows;
  } cases[] = {
      // The word that does not fit goes to the next row.
      {20, {"The quick brown fox jumps over"}, {"The quick brown fox", "jumps over"}},
      // Blanks at the wrap point are not carried over.
      {10, {"abcdefghij   klm"}, {"abcdefghij", "klm"}},
      {10, {"abcde     fgh"}, {"abcde", "fgh"}},
      // A word longer than the row starts where it stands and is broken at the edge.
      {10, {"ab abcdefghijklmnop"}, {"ab abcdefg", "hijklmnop"}},
      // A word exactly as wide as the row gets a row of its own, whole.
      {10, {"ab abcdefghij cd"}, {"ab", "abcdefghij", "cd"}},
      // A word split over two prints still moves whole.
      {10, {"Hello wo", "rld"}, {"Hello", "world"}},
      // A row filled exactly, then a line end: no empty row.
      {10, {"0123456789", "\n", "next"}, {"0123456789", "next"}},
      // Leading blanks of a line are kept; the 81-column sentence ends whole.
      {20, {"  indented text here", "\n", "x"}, {"  indented text here", "x"}},
      {80,
       {"You have lost the game in 12 steps and your final score is 5 out of possible 100."},
       {"You have lost the game in 12 steps and your final score is 5 out of possible", "100."}},
  };
  for (const auto& c : cases) {
    ScreenModel screen(8, c.columns);
    for (const std::string& text : c.prints) {
      if (text == "\n") {
        screen.LineEnd();
      } else {
        screen.Print(text);
      }
    }
    std::vector<std::string> expected = c.rows;
    // The rows below the text are expected empty, so a stray row fails too.
    expected.resize(8);
    EXPECT_EQ(Rows(screen, 1, 8), expected) << c.columns << ": " << c.prints[0];
  }
}

TEST(ScreenModelTest, TheTypedLineWrapsWhereTheRowEnds) {
  ScreenModel screen(8, 10);
  screen.Print("> ");
  screen.Print("take the lamp", Wrap::kCharacters);
  // The blank before "lamp" opens row 2, where wrapping between words would have dropped it.
  EXPECT_EQ(Rows(screen, 1, 2), (std::vector<std::string>{"> take the", " lamp"}));
}

TEST(ScreenModelTest, ScrollingStaysInsideTheWindow) {
  ScreenModel screen(25, 80);
  screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
  std::string statusRow = screen.RowText(1);
  for (int line = 1; line <= 30; ++line) {
    screen.Print("line " + std::to_string(line));
    screen.LineEnd();
  }
  EXPECT_EQ(screen.RowText(1), statusRow);
  EXPECT_EQ(Trimmed(screen, 2), "line 8");
  EXPECT_EQ(Trimmed(screen, 24), "line 30");
  EXPECT_EQ(Trimmed(screen, 25), "");
  // Scrolls of the same region add up in one entry.
  ASSERT_EQ(screen.PendingScrolls().size(), 1u);
  EXPECT_EQ(screen.PendingScrolls()[0].top, 2);
  EXPECT_EQ(screen.PendingScrolls()[0].bottom, 25);
  EXPECT_EQ(screen.PendingScrolls()[0].lines, 7);
}

TEST(ScreenModelTest, AWordCarriedOverTheBottomScrollsWithTheWindow) {
  ScreenModel screen(5, 20);
  screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
  screen.MoveCursor(5, 1);
  screen.Print("A lamp is lit and shining");
  // "shining" would start at column 19 of 20, so it is carried over, and on the last row that
  // takes a scroll.
  EXPECT_EQ(Rows(screen, 4, 5), (std::vector<std::string>{"A lamp is lit and", "shining"}));
  EXPECT_EQ(screen.PendingScrollLines(), 1);
}

TEST(ScreenModelTest, ClearWindowClearsOnlyTheWindow) {
  ScreenModel screen(25, 80);
  screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
  screen.Print("text");
  screen.ClearWindow();
  EXPECT_EQ(Trimmed(screen, 1), " Hall" + std::string(67, ' ') + "| 0/10");
  EXPECT_EQ(Trimmed(screen, 2), "");
  // Clearing also puts the cursor at the window's top, below the status line.
  EXPECT_EQ(screen.Row(), 2);
}

TEST(ScreenModelTest, TabsStopAtMultiplesOfEight) {
  ScreenModel screen(25, 80);
  screen.Print("a\tb\t\tc");
  // The stops are columns 9, 17 and 25: b stands on the first, and the two tabs after it lead c to
  // the third.
  EXPECT_EQ(Trimmed(screen, 1), "a       b               c");
  screen.MoveCursor(1, 75);
  screen.Print("\tz");  // the tab ends the row; z starts the next
  EXPECT_EQ(screen.At(2, 1).Glyph(), "z");
}

TEST(ScreenModelTest, WideGlyphsTakeTwoCellsAndNeverSplit) {
  ScreenModel screen(25, 80);
  screen.MoveCursor(1, 79);
  screen.Print("\xE4\xB8\xAD\xE4\xB8\xAD", Wrap::kCharacters);  // the second wraps
  EXPECT_EQ(screen.At(1, 79).Glyph(), "\xE4\xB8\xAD");
  // A width of 0 marks the right half of a wide glyph.
  EXPECT_EQ(screen.At(1, 80).Width(), 0);
  EXPECT_EQ(screen.At(2, 1).Glyph(), "\xE4\xB8\xAD");
  screen.MoveCursor(1, 80);
  screen.Print("\xE5\x9B\xBD");  // no room in column 80
  EXPECT_EQ(screen.At(2, 1).Glyph(), "\xE5\x9B\xBD");
  screen.MoveCursor(2, 2);
  screen.Print("x");  // over the right half: the left half goes too
  // The bytes show it: a blank takes one, so x is the second byte only if the left half was
  // blanked.
  EXPECT_EQ(screen.RowText(2).substr(0, 2), " x");
}

TEST(ScreenModelTest, CombiningMarksJoinTheGlyphBefore) {
  ScreenModel screen(25, 80);
  screen.Print("e\xCC\x81!");
  // The mark takes no column of its own: it shares the cell of the e, and "!" follows in column 2.
  EXPECT_EQ(screen.At(1, 1).Glyph(), "e\xCC\x81");
  EXPECT_EQ(screen.At(1, 2).Glyph(), "!");
}

TEST(ScreenModelTest, LastUsedRowFindsTheLowestText) {
  ScreenModel screen(25, 80);
  EXPECT_EQ(screen.LastUsedRow(), 0);
  screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
  EXPECT_EQ(screen.LastUsedRow(), 1);
  screen.MoveCursor(9, 1);
  screen.Print("bye");
  EXPECT_EQ(screen.LastUsedRow(), 9);
  screen.LineEnd();
  // The line end moved the cursor to row 10, but only rows with text count.
  EXPECT_EQ(screen.LastUsedRow(), 9);
}

}  // namespace
}  // namespace korqun
