#include "console/terminal/review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A screen of 8 rows (a window of 7 under the status line, so a view of 6)
// and its history, fed alike: a room of 20 lines, then a clear and a room
// of 3.
struct TwoRooms {
  TwoRooms() : screen(8, 20) {
    Status("Hall");
    for (int i = 1; i <= 20; ++i) Line("hall " + std::to_string(i));
    history.ClearWindow();
    screen.ClearWindow();
    Status("Cellar");
    for (int i = 1; i <= 3; ++i) Line("cellar " + std::to_string(i));
  }
  void Status(std::string_view title) {
    history.DrawStatusLine(StatusLine{title, "| 0/10 ", 73});
    screen.DrawStatusLine(StatusLine{title, "| 0/10 ", 73});
  }
  void Line(const std::string& text) {
    history.Print(text, Wrap::kWords);
    screen.Print(text);
    history.LineEnd();
    screen.LineEnd();
  }
  // The picture's window rows, the note's row last.
  std::vector<std::string> Shown(const ScreenReview& review) const {
    ScreenModel picture = review.Picture(screen);
    EXPECT_EQ(picture.RowText(1), screen.RowText(1));  // the status line stays
    std::vector<std::string> rows;
    for (int row = 2; row <= 8; ++row) rows.push_back(Trimmed(picture.RowText(row)));
    return rows;
  }

  ScreenHistory history;
  ScreenModel screen;
};

const std::string kDivider = [] {
  std::string row;
  for (int i = 0; i < 20; ++i) row += "\u2500";
  return row;
}();
const std::string kNote = "-- review --";  // the long note is wider than 20 columns

TEST(ScreenReviewTest, PagesBackOverWhatClearsTookAwayAndForwardToTheLiveScreen) {
  TwoRooms rooms;
  ScreenReview review;
  EXPECT_FALSE(review.Active());
  review.PageDown(rooms.screen);  // already live: stays so
  EXPECT_FALSE(review.Active());

  // The rows above the live screen, down to its top row.
  review.PageUp(rooms.history, rooms.screen);
  ASSERT_TRUE(review.Active());
  EXPECT_EQ(rooms.Shown(review),
            (std::vector<std::string>{"hall 17", "hall 18", "hall 19", "hall 20", kDivider,
                                      "cellar 1", kNote}));
  // A view further back shares one row with the last.
  review.PageUp(rooms.history, rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[5], "hall 17");
  // The oldest rows at the most.
  for (int i = 0; i < 5; ++i) review.PageUp(rooms.history, rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[0], "hall 1");
  // And forward again, then live.
  review.PageDown(rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[0], "hall 6");
  for (int i = 0; i < 3 && review.Active(); ++i) review.PageDown(rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[5], "cellar 1");
  review.PageDown(rooms.screen);
  EXPECT_FALSE(review.Active());
}

// The history is laid out once for a look back and kept while it and the
// screen's size stay the same; a new width, or new text, lays it out anew.
TEST(ScreenReviewTest, KeepsItsLayoutUntilTheWidthOrTheHistoryChanges) {
  TwoRooms rooms;
  ScreenReview review;
  for (int i = 0; i < 6; ++i) review.PageUp(rooms.history, rooms.screen);
  review.PageDown(rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[0], "hall 6");
  EXPECT_EQ(review.Layouts(), 1u);
  review.Leave();
  review.PageUp(rooms.history, rooms.screen);  // nothing new since: the same layout
  EXPECT_EQ(review.Layouts(), 1u);
  EXPECT_EQ(rooms.Shown(review)[0], "hall 17");

  // Narrower: each line takes two rows of 6 columns.
  review.Leave();
  ScreenModel narrow = rooms.history.Replay(8, 6);
  review.PageUp(rooms.history, narrow);
  EXPECT_EQ(review.Layouts(), 2u);
  ScreenModel picture = review.Picture(narrow);
  EXPECT_EQ(Trimmed(picture.RowText(4)), "hall");
  EXPECT_EQ(Trimmed(picture.RowText(5)), "20");
  EXPECT_EQ(Trimmed(picture.RowText(7)), "cellar");

  // Five lines more scroll two rows out of the live window.
  review.Leave();
  for (int i = 4; i <= 8; ++i) rooms.Line("cellar " + std::to_string(i));
  review.PageUp(rooms.history, rooms.screen);
  EXPECT_EQ(review.Layouts(), 3u);
  EXPECT_EQ(rooms.Shown(review),
            (std::vector<std::string>{"hall 19", "hall 20", kDivider, "cellar 1", "cellar 2",
                                      "cellar 3", kNote}));
}

// A packed row gives back the cells it took: wide glyphs, joined marks, the
// status style, and blank text cells up to the width.
TEST(PackedRowsTest, GivesBackTheCellsItTook) {
  const std::vector<Cell> row = {
      Cell{"a", 1, CellStyle::kText},    Cell{"\xE4\xB8\xAD", 2, CellStyle::kText},
      Cell{"", 0, CellStyle::kText},     Cell{"e\xCC\x81", 1, CellStyle::kText},
      Cell{" ", 1, CellStyle::kStatus},  Cell{"x", 1, CellStyle::kStatus},
      Cell{"\x01", 1, CellStyle::kText}, Cell{" ", 1, CellStyle::kText},
      Cell{" ", 1, CellStyle::kStatus},  Cell{" ", 1, CellStyle::kText},
  };
  PackedRows packed;
  packed.Take(row.data(), static_cast<int>(row.size()));
  packed.Take(row.data(), 0);
  ASSERT_EQ(packed.Count(), 2u);
  std::vector<Cell> wider = row;
  wider.resize(14);
  EXPECT_EQ(packed.Row(0, 14), wider);
  EXPECT_EQ(packed.Row(1, 3), std::vector<Cell>(3));
}

TEST(ScreenReviewTest, AShortHistoryShowsFromItsFirstRow) {
  ScreenHistory history;
  ScreenModel screen(8, 40);
  history.Print("only line", Wrap::kWords);
  screen.Print("only line");
  ScreenReview review;
  review.PageUp(history, screen);
  ScreenModel picture = review.Picture(screen);
  EXPECT_EQ(Trimmed(picture.RowText(1)), "only line");
  EXPECT_EQ(Trimmed(picture.RowText(8)), std::string(kReviewNote));
  EXPECT_EQ(picture.At(8, 1).Style(), CellStyle::kStatus);  // the note in inverse video
  EXPECT_EQ(picture.At(8, 39).Style(), CellStyle::kText);
  EXPECT_EQ(picture.Row(), 8);
}

}  // namespace
}  // namespace korqun
