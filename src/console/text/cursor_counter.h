// The cursor's place counted on the 80x25 screen, for the back ends that
// keep no screen of their own (the plain lines, the web page): the core asks
// for the cursor's row and moves back to it (SCORE), so its row must be told
// as the screen would tell it. Each full 80 columns of text go on one row,
// and nothing goes below row 25.
#pragma once

#include <cstddef>

namespace korqun {

class CursorCounter {
 public:
  int Row() const { return row_; }
  bool StatusLineShown() const { return windowTop_ == 2; }

  // The cursor to the print window's top left.
  void ClearWindow();
  // The print window begins on row 2; a cursor on row 1 goes to row 2, column 1.
  void ShowStatusLine();
  void RemoveStatusLine() { windowTop_ = 1; }
  // Clamped to the print window.
  void MoveTo(int row, int column);
  // Text that takes this many columns has been printed at the cursor.
  void Advance(std::size_t columns);
  void LineEnd();

 private:
  int windowTop_ = 1;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace korqun
