#include "console/terminal/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

// Every step goes to the history and to a screen drawn as it happens.
struct Recorded {
  explicit Recorded(int rows = 25, int columns = 80, std::size_t keptLines = 1000,
                    std::size_t keptBytes = 1024 * 1024)
      : history(keptLines, keptBytes), screen(rows, columns) {}

  void Status(std::string_view title, std::string_view score, int column) {
    history.DrawStatusLine(StatusLine{title, score, column});
    screen.DrawStatusLine(StatusLine{title, score, column});
  }
  void Line(std::string_view text, Wrap wrap = Wrap::kWords) {
    history.Print(text, wrap);
    screen.Print(text, wrap);
    history.LineEnd();
    screen.LineEnd();
  }
  void Clear() {
    history.ClearWindow();
    screen.ClearWindow();
  }

  ScreenHistory history;
  ScreenModel screen;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ExpectSamePicture(const ScreenModel& expected, const ScreenModel& actual) {
  ASSERT_EQ(actual.Rows(), expected.Rows());
  for (int row = 1; row <= expected.Rows(); ++row) {
    EXPECT_EQ(actual.RowText(row), expected.RowText(row)) << "row " << row;
  }
  EXPECT_EQ(actual.Row(), expected.Row());
  EXPECT_EQ(actual.Column(), expected.Column());
  EXPECT_EQ(actual.WindowTop(), expected.WindowTop());
}

TEST(ScreenHistoryTest, ReplayDrawsTheSameScreenAtTheSameSize) {
  Recorded recorded;
  recorded.Line("Kor-QUN v1.10b build 200708d");
  recorded.Line("old text");
  recorded.Clear();
  recorded.Status("Hall", "| 0/10 ", 73);
  for (int i = 0; i < 40; ++i)
    recorded.Line("A line of the room's text, number " + std::to_string(i));
  // SCORE: the status line drawn again, the cursor put back on its row.
  int row = recorded.screen.Row();
  recorded.Status("Hall", "| 5/10 ", 73);
  recorded.history.MoveCursor(row - recorded.screen.Row(), 1);
  recorded.screen.MoveCursor(row, 1);
  recorded.history.Print("Hero> ", Wrap::kWords);
  recorded.screen.Print("Hero> ");
  recorded.Line(std::string(100, 'j'), Wrap::kCharacters);
  ExpectSamePicture(recorded.screen, recorded.history.Replay(25, 80));
}

TEST(ScreenHistoryTest, ReplayAtAnotherWidthWrapsTheTextAnew) {
  Recorded recorded;
  recorded.Status("The Headland", "| 10/50 ", 72);
  recorded.Line("The steps end on a bare headland scoured by the wind.");
  recorded.Line("Keeper> look", Wrap::kCharacters);
  ScreenModel narrow = recorded.history.Replay(15, 30);
  EXPECT_EQ(narrow.RowText(1), " The Headland" + std::string(8, ' ') + "| 10/50  ");
  EXPECT_EQ(narrow.RowText(2), "The steps end on a bare       ");
  EXPECT_EQ(narrow.RowText(3), "headland scoured by the wind. ");
  EXPECT_EQ(narrow.RowText(4), "Keeper> look                  ");
  EXPECT_EQ(narrow.Row(), 5);
  // And back: the same as it was drawn.
  ExpectSamePicture(recorded.screen, recorded.history.Replay(25, 80));
}

TEST(ScreenHistoryTest, KeepsTheLatestLinesAndTheStatusLine) {
  Recorded recorded(6, 20, 10);
  recorded.Status("Hall", "| 0/10 ", 73);
  for (int i = 0; i < 50; ++i) recorded.Line("line " + std::to_string(i));
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
  ScreenModel tall = recorded.history.Replay(30, 20);
  EXPECT_EQ(tall.RowText(1).substr(0, 5), " Hall");
  EXPECT_EQ(tall.RowText(2).substr(0, 7), "line 40");  // the ten lines kept
  EXPECT_EQ(tall.RowText(11).substr(0, 7), "line 49");
}

// Long lines are kept by their bytes: no more than the bound (and the
// latest line), still enough to draw the screen again.
TEST(ScreenHistoryTest, KeepsNoMoreTextThanItsBound) {
  Recorded recorded(6, 20, 1000, 3000);
  recorded.Status("Hall", "| 0/10 ", 73);
  for (int i = 0; i < 50; ++i) recorded.Line(std::to_string(i) + std::string(995, 'w'));
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
  EXPECT_LE(recorded.history.BytesKept(), 3000u);
  EXPECT_GE(recorded.history.BytesKept(), 2000u);
  ScreenModel tall = recorded.history.Replay(200, 20);
  EXPECT_EQ(tall.RowText(1).substr(0, 5), " Hall");
  EXPECT_EQ(tall.RowText(2).substr(0, 2), "47");  // the three lines kept

  // One line printed in many pieces keeps its latest text.
  for (int i = 0; i < 100; ++i) {
    recorded.history.Print(std::string(99, 'p') + " ", Wrap::kWords);
    recorded.screen.Print(std::string(99, 'p') + " ");
  }
  EXPECT_LE(recorded.history.BytesKept(), 3000u);
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
}

// Steps that draw no text count too: a block of SCORE lines, each a status
// line and a cursor move, keeps no more than the bound, and the oldest text
// goes first.
TEST(ScreenHistoryTest, StatusLinesAloneStayWithinTheBound) {
  Recorded recorded(6, 20, 1000, 3000);
  recorded.Status("", "| 0/10 ", 73);
  recorded.Line("before");
  for (int score = 0; score < 1000; ++score) {
    recorded.Status("", "| " + std::to_string(score) + "/10 ", 73);
    recorded.history.MoveCursor(0, 1);
    recorded.screen.MoveCursor(recorded.screen.Row(), 1);
  }
  EXPECT_LE(recorded.history.BytesKept(), 3000u);
  ScreenModel replayed = recorded.history.Replay(6, 20);
  EXPECT_EQ(replayed.RowText(1), recorded.screen.RowText(1));  // the last score
  EXPECT_EQ(Trimmed(replayed.RowText(2)), "");                 // "before" is gone
}

TEST(ScreenHistoryTest, RemovingTheStatusLineGivesRowOneBack) {
  Recorded recorded;
  recorded.Status("Hall", "| 0/10 ", 73);
  recorded.Line("You have won.");
  recorded.history.RemoveStatusLine();
  recorded.screen.RemoveStatusLine();
  recorded.Line("Game recognized. Loading...");
  EXPECT_FALSE(recorded.history.Status().has_value());
  ScreenModel replayed = recorded.history.Replay(10, 40);
  EXPECT_EQ(replayed.WindowTop(), 1);
  EXPECT_EQ(replayed.RowText(1), std::string(40, ' '));
  ExpectSamePicture(recorded.screen, recorded.history.Replay(25, 80));
}

std::vector<std::string> LaidOut(const ScreenHistory& history, int rows, int columns) {
  std::vector<std::vector<Cell>> cells;
  std::size_t count = history.LayOutRows(rows, columns, 0, SIZE_MAX, cells);
  EXPECT_EQ(cells.size(), count);
  std::vector<std::string> texts;
  for (const std::vector<Cell>& row : cells) {
    std::string text;
    for (const Cell& cell : row) text += cell.Glyph();
    texts.push_back(Trimmed(text));
  }
  return texts;
}

// A clear takes the rows off the screen, not out of the history: a resize
// lays out the screen since the clear, the rows before it stay for a look
// back, above a divider.
TEST(ScreenHistoryTest, KeepsWhatAClearTookAwayAboveADivider) {
  Recorded recorded(6, 20);
  recorded.Clear();  // nothing shown yet: no divider
  recorded.Line("Banner");
  recorded.Clear();
  recorded.Status("Hall", "| 0/10 ", 73);
  recorded.Line("A plain hall with a long description that wraps.");
  recorded.Line("Hero> north", Wrap::kCharacters);
  recorded.Clear();
  recorded.Clear();  // a second clear adds no second divider
  recorded.Status("Tall", "| 0/10 ", 73);
  for (int i = 1; i <= 6; ++i) recorded.Line("Line " + std::to_string(i));
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
  std::string divider;
  for (int i = 0; i < 20; ++i) divider += "\u2500";
  std::vector<std::string> rows = LaidOut(recorded.history, 6, 20);
  EXPECT_EQ(rows,
            (std::vector<std::string>{"Banner", divider, "A plain hall with a", "long description",
                                      "that wraps.", "Hero> north", divider, "Line 1", "Line 2",
                                      "Line 3", "Line 4", "Line 5", "Line 6", ""}));
  // At another width the earlier rooms wrap anew too.
  EXPECT_EQ(LaidOut(recorded.history, 6, 30)[2], "A plain hall with a long");

  // Only the rows asked for are handed over; all are counted.
  std::vector<std::vector<Cell>> some;
  EXPECT_EQ(recorded.history.LayOutRows(6, 20, 2, 4, some), rows.size());
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[1][0].Glyph(), "l");
}

TEST(ScreenHistoryTest, KeepsAThousandRowsAcrossClears) {
  Recorded recorded(25, 80);
  for (int room = 0; room < 30; ++room) {
    recorded.Clear();
    recorded.Status("Room " + std::to_string(room), "| 0/10 ", 73);
    for (int i = 0; i < 40; ++i)
      recorded.Line("room " + std::to_string(room) + " line " + std::to_string(i));
  }
  std::vector<std::string> rows = LaidOut(recorded.history, 25, 80);
  EXPECT_GE(rows.size(), 1000u);
  EXPECT_EQ(rows[rows.size() - 2], "room 29 line 39");
  EXPECT_EQ(rows.back(), "");  // the cursor's row
  std::size_t dividers = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].rfind("room", 0) == 0 && rows[i].ends_with(" line 0")) {
      EXPECT_EQ(rows[i - 1].substr(0, 3), "\u2500") << i;
      ++dividers;
    }
  }
  EXPECT_GE(dividers, 24u);
  ExpectSamePicture(recorded.screen, recorded.history.Replay(25, 80));
}

// Where the text the player has not seen begins, at any size: the rows
// from the mark on, counted as the replayed screen counts them.
TEST(ScreenHistoryTest, ReplayTellsWhereTheUnseenTextBegins) {
  Recorded recorded(6, 20);
  recorded.Status("Hall", "| 0/10 ", 73);
  recorded.Line("seen one");
  recorded.Line("seen two");
  recorded.history.MarkSeen();
  recorded.Line("new text that wraps over rows");
  long seen = 0;
  ScreenModel wide = recorded.history.Replay(6, 20, &seen);
  EXPECT_EQ(seen - wide.TotalScrolled(), 4);
  ScreenModel narrow = recorded.history.Replay(5, 10, &seen);
  ASSERT_GT(narrow.TotalScrolled(), 0);
  EXPECT_EQ(Trimmed(narrow.RowText(static_cast<int>(seen - narrow.TotalScrolled()))), "new text");
  // A clear after the mark: everything since the clear is new.
  recorded.Clear();
  recorded.Line("fresh");
  recorded.history.Replay(6, 20, &seen);
  EXPECT_EQ(seen, 2);
  recorded.history.MarkSeen();
  ScreenModel end = recorded.history.Replay(6, 20, &seen);
  EXPECT_EQ(seen, end.TotalScrolled() + end.Row());
}

}  // namespace
}  // namespace korqun
