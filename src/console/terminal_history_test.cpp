/*
 * Sends the same steps to a ScreenHistory and a ScreenModel and checks that a replay of the
 * history gives the picture the model holds. Recorded passes each step to both, and
 * ExpectSamePicture compares them afterwards. Steps for which Recorded has no helper are made on
 * both members by hand, since a step given to only one would make the pictures differ. The cases
 * cover the size first drawn, a narrower one, the limits on kept lines and bytes, and the removal
 * of the status line.
 */
#include "console/terminal_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

// Every step goes to the history and to a screen drawn as it happens.
struct Recorded {
  // The two limits go to the history alone; the screen takes only its size and serves as the
  // reference.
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

// Compares glyphs, cursor and window top, not colours. A wrong row count ends the check at once,
// before a row that one model lacks is asked for.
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
  // The history takes the row as a distance from the cursor's row, the screen as an absolute row.
  // The distance has to be worked out before the screen's own cursor moves.
  recorded.history.MoveCursor(row - recorded.screen.Row(), 1);
  recorded.screen.MoveCursor(row, 1);
  recorded.history.Print("Hero> ", Wrap::kWords);
  recorded.screen.Print("Hero> ");
  // After the six columns of the prompt, 74 letters fill the row and 26 go on to the next.
  recorded.Line(std::string(100, 'j'), Wrap::kCharacters);
  ExpectSamePicture(recorded.screen, recorded.history.Replay(25, 80));
}

TEST(ScreenHistoryTest, ReplayAtAnotherWidthWrapsTheTextAnew) {
  Recorded recorded;
  recorded.Status("The Headland", "| 10/50 ", 72);
  recorded.Line("The steps end on a bare headland scoured by the wind.");
  recorded.Line("Keeper> look", Wrap::kCharacters);
  ScreenModel narrow = recorded.history.Replay(15, 30);
  // The score starts at column 22 of 30, as far from the right edge as column 72 is from the edge
  // of 80.
  EXPECT_EQ(narrow.RowText(1), " The Headland" + std::string(8, ' ') + "| 10/50  ");
  // These words take 23 columns; " headland" would bring them to 32.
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
  // From number 10 on a line has 997 bytes: three make 2991, and a fourth would pass 3000.
  for (int i = 0; i < 50; ++i) recorded.Line(std::to_string(i) + std::string(995, 'w'));
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
  EXPECT_LE(recorded.history.BytesKept(), 3000u);
  EXPECT_GE(recorded.history.BytesKept(), 2000u);
  // At 20 columns each kept line takes 50 rows, so all three fit under the status line.
  ScreenModel tall = recorded.history.Replay(200, 20);
  EXPECT_EQ(tall.RowText(1).substr(0, 5), " Hall");
  EXPECT_EQ(tall.RowText(2).substr(0, 2), "47");  // the three lines kept

  // One line printed in many pieces keeps its latest text.
  for (int i = 0; i < 100; ++i) {
    // No line end comes between the pieces, so one unfinished line reaches 10000 bytes and
    // dropping older lines cannot keep the bound.
    recorded.history.Print(std::string(99, 'p') + " ", Wrap::kWords);
    recorded.screen.Print(std::string(99, 'p') + " ");
  }
  EXPECT_LE(recorded.history.BytesKept(), 3000u);
  ExpectSamePicture(recorded.screen, recorded.history.Replay(6, 20));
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

}  // namespace
}  // namespace korqun
