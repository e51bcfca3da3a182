/*
 * Keeps the cells, cursor, print window and colours of the screen, with rows and columns counted
 * from 1. Print and Put lead to PlaceGlyph, which writes the cell, moves the cursor and calls Wrap
 * at the right edge; a line end on the window's last row scrolls it. justWrapped_ carries the news
 * of a wrap to the next LineEnd. Scrolls are recorded as well as carried out, so that a terminal
 * can repeat them.
 */
#include "console/terminal_screen.h"

#include <algorithm>

namespace korqun {

ScreenModel::ScreenModel() {
  cells_.fill(Cell{});
}

// Takes the current colours, so cleared and scrolled in rows get the background set last.
Cell ScreenModel::Blank() const {
  Cell cell;
  cell.foreground = foreground_;
  cell.background = background_;
  return cell;
}

void ScreenModel::ClearWindow() {
  Cell blank = Blank();
  for (int row = top_; row <= bottom_; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) cells_[Index(row, column)] = blank;
  }
  row_ = top_;
  column_ = 1;
  justWrapped_ = false;
}

void ScreenModel::SetWindow(int top, int bottom) {
  // The top is set first because it is the lower limit for the bottom; the window thus has at
  // least one row.
  top_ = std::clamp(top, 1, kScreenRows);
  bottom_ = std::clamp(bottom, top_, kScreenRows);
  row_ = top_;
  column_ = 1;
  justWrapped_ = false;
}

void ScreenModel::SetColours(Colour foreground, Colour background) {
  foreground_ = foreground;
  background_ = background;
}

void ScreenModel::MoveCursor(int row, int column) {
  row_ = std::clamp(row, top_, bottom_);
  column_ = std::clamp(column, 1, kScreenColumns);
  justWrapped_ = false;
}

void ScreenModel::Print(std::string_view text) {
  for (const Glyph& glyph : VisibleGlyphs(text)) Put(glyph);
}

void ScreenModel::Put(const Glyph& glyph) {
  if (glyph.text == "\t") {
    Tab();
  } else if (glyph.width == 0) {
    JoinToPrevious(glyph);
  } else {
    PlaceGlyph(glyph);
  }
}

void ScreenModel::LineEnd() {
  if (justWrapped_) {
    justWrapped_ = false;  // the wrap already ended this line
    return;
  }
  column_ = 1;
  if (row_ < bottom_) {
    ++row_;
  } else {
    ScrollWindow(1);
  }
}

void ScreenModel::Wrap() {
  LineEnd();
  justWrapped_ = true;
}

void ScreenModel::Tab() {
  // Column 78 gives 3 blanks, which end in column 80. As 80 is a multiple of 8, a tab never runs
  // on into the next row.
  int blanks = 8 - (column_ - 1) % 8;
  Glyph blank{" ", 1, 0};
  for (int i = 0; i < blanks; ++i) PlaceGlyph(blank);
}

void ScreenModel::PlaceGlyph(const Glyph& glyph) {
  if (glyph.width == 2 && column_ == kScreenColumns) Wrap();  // it does not fit
  // Has to be cleared before the Wrap below, whose LineEnd would otherwise return without
  // advancing.
  justWrapped_ = false;
  // Done before the cell is written, as it reads the old widths. A wide glyph put at column 5 can
  // cut one at 4 and 5 and another at 6 and 7.
  SplitWideGlyphAt(column_);
  if (glyph.width == 2) SplitWideGlyphAt(column_ + 1);
  Cell& cell = cells_[Index(row_, column_)];
  cell = Blank();
  cell.glyph = glyph.text;
  cell.width = glyph.width;
  if (glyph.width == 2) {
    Cell& right = cells_[Index(row_, column_ + 1)];
    right = Blank();
    right.glyph.clear();
    right.width = 0;
  }
  column_ += glyph.width;
  if (column_ > kScreenColumns) {
    column_ = kScreenColumns;
    Wrap();
  }
}

// A wide glyph loses both halves when either is overwritten.
void ScreenModel::SplitWideGlyphAt(int column) {
  if (column > kScreenColumns) return;
  Cell& cell = cells_[Index(row_, column)];
  if (cell.width == 0 && column > 1) {
    Cell& left = cells_[Index(row_, column - 1)];
    left.glyph = " ";
    left.width = 1;
    cell.glyph = " ";
    cell.width = 1;
  } else if (cell.width == 2 && column < kScreenColumns) {
    Cell& right = cells_[Index(row_, column + 1)];
    right.glyph = " ";
    right.width = 1;
    cell.glyph = " ";
    cell.width = 1;
  }
}

void ScreenModel::JoinToPrevious(const Glyph& glyph) {
  if (column_ == 1 || justWrapped_) return;  // nothing on this line to join
  int column = column_ - 1;
  // Width 0 marks a right half; the text of a wide glyph is in the cell to its left.
  if (cells_[Index(row_, column)].width == 0) --column;
  cells_[Index(row_, column)].glyph += glyph.text;
}

void ScreenModel::ScrollWindow(int lines) {
  int height = bottom_ - top_ + 1;
  lines = std::clamp(lines, 0, height);
  if (lines == 0) return;
  auto first = cells_.begin() + Index(top_, 1);
  auto end = cells_.begin() + Index(bottom_, 1) + kScreenColumns;
  // The window spans full rows, so its cells are one unbroken range. When lines equals the height
  // nothing is moved and the whole window is blanked.
  std::move(first + lines * kScreenColumns, end, first);
  std::fill(end - lines * kScreenColumns, end, Blank());
  RecordScroll(top_, bottom_, lines);
}

// Scrolls of the same window in a row become one step, limited to its height, since by then the
// old rows are all gone. For rows 2 to 25, scrolls of 20 and 10 give a step of 24, while the total
// grows by 30.
void ScreenModel::RecordScroll(int top, int bottom, int lines) {
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    scrolls_.back().lines = std::min(bottom - top + 1, scrolls_.back().lines + lines);
  } else {
    scrolls_.push_back(ScrollStep{top, bottom, lines});
  }
  totalScrolled_ += lines;
}

void ScreenModel::Replace(const ScreenModel& picture) {
  cells_ = picture.cells_;
  top_ = picture.top_;
  bottom_ = picture.bottom_;
  row_ = picture.row_;
  column_ = picture.column_;
  justWrapped_ = picture.justWrapped_;
  foreground_ = picture.foreground_;
  background_ = picture.background_;
  // Goes through RecordScroll so that the steps can merge with those already waiting here and are
  // added to this model's own total.
  for (const ScrollStep& step : picture.scrolls_) RecordScroll(step.top, step.bottom, step.lines);
}

int ScreenModel::PendingScrollLines() const {
  int lines = 0;
  for (const ScrollStep& step : scrolls_) lines += step.lines;
  return lines;
}

int ScreenModel::LastUsedRow() const {
  int last = column_ > 1 ? row_ : 0;
  // A default cell, not Blank(), so a blank on a coloured background counts as used.
  Cell blank;
  for (int row = kScreenRows; row > last; --row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!(cells_[Index(row, column)] == blank)) return row;
    }
  }
  return last;
}

std::string ScreenModel::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text += At(row, column).glyph;
  return text;
}

}  // namespace korqun
