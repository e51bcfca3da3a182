/*
 * Tracks row and column by arithmetic alone, storing no text; moves and prints keep the row
 * between windowTop_ and the last row.
 */
#include "console/text/cursor_counter.h"

#include <algorithm>

#include "console/console.h"

namespace korqun {

void CursorCounter::ClearWindow() {
  row_ = windowTop_;
  column_ = 1;
}

void CursorCounter::ShowStatusLine() {
  windowTop_ = 2;
  if (row_ < windowTop_) {
    row_ = windowTop_;
    column_ = 1;
  }
}

void CursorCounter::MoveTo(int row, int column) {
  row_ = std::clamp(row, windowTop_, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void CursorCounter::Advance(std::size_t columns) {
  // From column 75, 5 columns give 79 and stay in column 80; one more gives 80, the next row's
  // column 1.
  const std::size_t total = static_cast<std::size_t>(column_ - 1) + columns;
  const std::size_t rows = total / kScreenColumns;
  column_ = static_cast<int>(total % kScreenColumns) + 1;
  // Clamped before narrowing, so long texts cannot overflow int.
  row_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(row_) + rows,
                                                static_cast<std::size_t>(kScreenRows)));
}

void CursorCounter::LineEnd() {
  column_ = 1;
  row_ = std::min(row_ + 1, kScreenRows);
}

}  // namespace korqun
