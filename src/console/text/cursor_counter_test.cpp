#include "console/text/cursor_counter.h"

#include <gtest/gtest.h>

namespace korqun {
namespace {

// Rows as the 80x25 screen counts them: 80 columns to a row, none below 25,
// the status line's row never part of the print window.
TEST(CursorCounterTest, CountsRowsAsTheEightyColumnScreen) {
  CursorCounter cursor;
  cursor.Advance(79);
  EXPECT_EQ(cursor.Row(), 1);
  cursor.Advance(1);  // the 80th column filled: the next text starts a row
  EXPECT_EQ(cursor.Row(), 2);
  cursor.Advance(160 + 5);
  EXPECT_EQ(cursor.Row(), 4);
  cursor.LineEnd();
  EXPECT_EQ(cursor.Row(), 5);
  for (int i = 0; i < 30; ++i) cursor.LineEnd();
  EXPECT_EQ(cursor.Row(), 25);
  cursor.Advance(800);
  EXPECT_EQ(cursor.Row(), 25);

  cursor.MoveTo(1, 1);
  EXPECT_EQ(cursor.Row(), 1);
  cursor.ShowStatusLine();  // row 1 is taken: the cursor goes below it
  EXPECT_EQ(cursor.Row(), 2);
  cursor.MoveTo(1, 40);
  EXPECT_EQ(cursor.Row(), 2);
  cursor.MoveTo(9, 75);
  cursor.Advance(5);
  EXPECT_EQ(cursor.Row(), 9);
  cursor.Advance(1);
  EXPECT_EQ(cursor.Row(), 10);
  cursor.ClearWindow();
  EXPECT_EQ(cursor.Row(), 2);
  cursor.RemoveStatusLine();
  cursor.ClearWindow();
  EXPECT_EQ(cursor.Row(), 1);
}

}  // namespace
}  // namespace korqun
