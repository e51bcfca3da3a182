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
  review.PageDown(rooms.history, rooms.screen);  // already live: stays so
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
  review.PageDown(rooms.history, rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[0], "hall 6");
  for (int i = 0; i < 3 && review.Active(); ++i) review.PageDown(rooms.history, rooms.screen);
  EXPECT_EQ(rooms.Shown(review)[5], "cellar 1");
  review.PageDown(rooms.history, rooms.screen);
  EXPECT_FALSE(review.Active());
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
  EXPECT_EQ(picture.At(8, 1).style, CellStyle::kStatus);  // the note in inverse video
  EXPECT_EQ(picture.At(8, 39).style, CellStyle::kText);
  EXPECT_EQ(picture.Row(), 8);
}

}  // namespace
}  // namespace korqun
