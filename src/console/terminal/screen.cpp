/*
 * Applies text, status lines, cursor moves and scrolls to a grid of cells that mirrors the
 * terminal. Text comes in as glyphs: WordGlyphs gives each one with the width left in its word,
 * Put settles tabs, blanks, joined marks and row breaks, and PlaceGlyph writes the cells. These
 * steps share a cursor whose column may stand one past the right edge, which means that the row is
 * full but not broken yet. Rows that scroll out go to the sink before they are overwritten, and
 * each scroll is noted until the pending ones are forgotten.
 */
#include "console/terminal/screen.h"

#include <algorithm>

namespace korqun {
namespace {

bool IsTab(const Glyph& glyph) {
  return glyph.text == "\t";
}

bool IsBlank(const Glyph& glyph) {
  return glyph.text == " ";
}

}  // namespace

// For "ab cd" wordRest comes out as 2, 1, 0, 2, 1: a word is measured at its first glyph and then
// counted down, and a blank or tab ends it.
bool WordGlyphs::Next(Glyph& glyph, int& wordRest) {
  if (!glyphs_.Next(glyph)) return false;
  const bool blank = IsTab(glyph) || IsBlank(glyph);
  if (blank) {
    rest_ = 0;
    measured_ = false;
  } else if (!measured_) {
    measured_ = true;
    rest_ = glyph.width;
    // The look ahead runs on a copy, so the stream itself stays at the glyph after this one.
    GlyphStream ahead = glyphs_;
    for (Glyph next; ahead.Next(next) && !IsTab(next) && !IsBlank(next);) rest_ += next.width;
  }
  wordRest = rest_;
  if (!blank) rest_ -= glyph.width;
  return true;
}

// Two columns are the least that hold a wide glyph, and two rows leave the window one under a
// status line. The cells are sized from the clamped members, so those must stay declared before
// cells_.
ScreenModel::ScreenModel(int rows, int columns)
    : rows_(std::max(rows, 2)),
      columns_(std::max(columns, 2)),
      cells_(static_cast<std::size_t>(rows_ * columns_)) {}

Cell ScreenModel::Blank() const {
  return Cell(" ", 1, style_);
}

// Starts at top_, so a status line in row 1 survives the clear.
void ScreenModel::ClearWindow() {
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(Index(top_, 1)), cells_.end(), Blank());
  row_ = top_;
  column_ = 1;
  lineStart_ = 1;
  dropBlanks_ = false;
}

void ScreenModel::DrawStatusLine(const StatusLine& status) {
  StatusLayout layout = LayOutStatusLine(status, columns_);
  std::copy(layout.row.begin(), layout.row.end(), cells_.begin());
  PlaceRunOn(layout.runOn);
  top_ = 2;
  // Only a cursor standing in row 1, which the status line has just taken, is moved; elsewhere the
  // text goes on where it was.
  if (row_ < top_) {
    row_ = top_;
    column_ = 1;
    lineStart_ = 1;
    dropBlanks_ = false;
  }
}

// The rest of a title too long for row 1 goes on from row 2, column 1, in the
// status colours; it never scrolls the screen.
void ScreenModel::PlaceRunOn(const std::vector<Glyph>& glyphs) {
  if (glyphs.empty()) return;
  // PlaceGlyph and JoinToPrevious work at the model's own cursor and style, so these are borrowed
  // for the title; the cursor is put back at the end and the style returns to text.
  const int row = row_;
  const int column = column_;
  const int lineStart = lineStart_;
  const bool dropBlanks = dropBlanks_;
  style_ = CellStyle::kStatus;
  row_ = 2;
  column_ = 1;
  for (const Glyph& glyph : glyphs) {
    if (glyph.width == 0 && !IsTab(glyph)) {
      JoinToPrevious(glyph);
      continue;
    }
    int blanks = IsTab(glyph) ? 8 - (column_ - 1) % 8 : 1;
    int width = IsTab(glyph) ? 1 : glyph.width;
    for (int i = 0; i < blanks; ++i) {
      if (column_ + width - 1 > columns_) {
        if (row_ == rows_) break;
        ++row_;
        column_ = 1;
      }
      PlaceGlyph(IsTab(glyph) ? Glyph{" ", 1, 0} : glyph);
    }
    if (column_ > columns_ && row_ == rows_) break;
  }
  style_ = CellStyle::kText;
  row_ = row;
  column_ = column;
  lineStart_ = lineStart;
  dropBlanks_ = dropBlanks;
}

void ScreenModel::RemoveStatusLine() {
  // Without a status line row 1 belongs to the window, and its text must not be wiped.
  if (top_ == 1) return;
  std::fill(cells_.begin(), cells_.begin() + columns_, Cell{});
  top_ = 1;
}

void ScreenModel::MoveCursor(int row, int column) {
  row_ = std::clamp(row, top_, rows_);
  column_ = std::clamp(column, 1, columns_);
  // What stands left of the new position is not part of the text printed from here, so BreakRow
  // will not carry it to the next row.
  lineStart_ = column_;
  dropBlanks_ = false;
}

void ScreenModel::Print(std::string_view text, Wrap wrap) {
  WordGlyphs glyphs(text);
  int wordRest = 0;
  for (Glyph glyph; glyphs.Next(glyph, wordRest);) Put(glyph, wrap, wordRest);
}

// Must keep to the same conditions as Put, since paging asks here before it lets Put scroll a row
// away. Between words a blank never breaks the row; the next word does.
bool ScreenModel::BreaksBefore(const Glyph& glyph, Wrap wrap) const {
  if (IsTab(glyph) || IsBlank(glyph)) return wrap == Wrap::kCharacters && column_ > columns_;
  return glyph.width > 0 && column_ + glyph.width - 1 > columns_;
}

void ScreenModel::Put(const Glyph& glyph, Wrap wrap, int wordRest) {
  if (IsTab(glyph) || IsBlank(glyph)) {
    if (wrap == Wrap::kWords) {
      // The flag stays set until the next word breaks the row, so a whole run of blanks at the
      // edge vanishes.
      if (dropBlanks_) return;
      if (column_ > columns_) {
        dropBlanks_ = true;  // the row breaks here, at a blank
        return;
      }
    } else if (column_ > columns_) {
      BreakRow(wrap, 0);
    }
    // Tab stops are at columns 1, 9, 17 and so on: from column 6 a tab gives 8 - 5 = 3 blanks. It
    // ends at the right edge rather than going on in the next row.
    int blanks = IsTab(glyph) ? 8 - (column_ - 1) % 8 : 1;
    for (int i = 0; i < blanks && column_ <= columns_; ++i) PutBlank();
    return;
  }
  if (glyph.width == 0) {
    JoinToPrevious(glyph);
    return;
  }
  if (column_ + glyph.width - 1 > columns_) BreakRow(wrap, wordRest);
  // A word carried over that fills the new row is broken at its edge.
  if (column_ + glyph.width - 1 > columns_) BreakRow(Wrap::kCharacters, 0);
  PlaceGlyph(glyph);
  dropBlanks_ = false;
}

void ScreenModel::PutBlank() {
  PlaceGlyph(Glyph{" ", 1, 0});
}

// Goes on to the next row, taking along the word the row ends with when the
// text wraps between words, the word does not start the row and, with the
// rest of it still to come (wordRest columns), fits on a row.
void ScreenModel::BreakRow(Wrap wrap, int wordRest) {
  std::vector<Cell> carried;
  if (wrap == Wrap::kWords && !dropBlanks_) {
    const int end = std::min(column_ - 1, columns_);
    // With 20 columns, a blank in column 17 and "wor" in 18 to 20, a following "d" has wordRest 1:
    // 3 + 1 columns fit, so "wor" moves and the "d" lands in column 4. With no blank from
    // lineStart_ on, nothing is carried and the word is broken at the edge.
    int start = end;
    while (start >= lineStart_ && !At(row_, start).Is(' ')) --start;
    if (start >= lineStart_ && start < end && end - start + wordRest <= columns_) {
      for (int column = start + 1; column <= end; ++column) {
        Cell& cell = cells_[Index(row_, column)];
        carried.push_back(cell);
        cell = Blank();
      }
    }
  }
  // The carried cells are lifted out before this, because it changes row_ and may scroll the
  // window.
  Advance();
  for (const Cell& cell : carried) cells_[Index(row_, column_++)] = cell;
  dropBlanks_ = false;
}

void ScreenModel::Advance() {
  column_ = 1;
  lineStart_ = 1;
  if (row_ < rows_) {
    ++row_;
  } else {
    ScrollWindow(1);
  }
}

// Clearing dropBlanks_ keeps the blanks that indent the next line.
void ScreenModel::LineEnd() {
  Advance();
  dropBlanks_ = false;
}

// The caller has made sure that the glyph fits on the row. A wide one takes two cells, its text in
// the left and an empty cell of width 0 in the right; old wide glyphs are split first, while their
// widths can still be read.
void ScreenModel::PlaceGlyph(const Glyph& glyph) {
  SplitWideGlyphAt(column_);
  if (glyph.width == 2) SplitWideGlyphAt(column_ + 1);
  cells_[Index(row_, column_)] = Cell(glyph.text, glyph.width, style_);
  if (glyph.width == 2) cells_[Index(row_, column_ + 1)] = Cell("", 0, style_);
  column_ += glyph.width;
}

// A wide glyph loses both halves when either is overwritten.
void ScreenModel::SplitWideGlyphAt(int column) {
  if (column > columns_) return;
  Cell& cell = cells_[Index(row_, column)];
  // With a wide glyph in columns 5 and 6, writing to 6 comes here and blanks 5 as well; writing to
  // 5 takes the other branch and blanks 6.
  if (cell.Width() == 0 && column > 1) {
    Cell& left = cells_[Index(row_, column - 1)];
    left = Cell(" ", 1, left.Style());
    cell = Cell(" ", 1, cell.Style());
  } else if (cell.Width() == 2 && column < columns_) {
    Cell& right = cells_[Index(row_, column + 1)];
    right = Cell(" ", 1, right.Style());
    cell = Cell(" ", 1, cell.Style());
  }
}

void ScreenModel::JoinToPrevious(const Glyph& glyph) {
  if (column_ == 1) return;  // nothing on this row to join
  int column = std::min(column_ - 1, columns_);
  // The right half of a wide glyph holds no text, so the mark goes to the cell on its left.
  if (cells_[Index(row_, column)].Width() == 0 && column > 1) --column;
  cells_[Index(row_, column)].Join(glyph.text);
}

// Leaves the cursor where it is. More lines than the window has rows count as its height, which
// blanks it whole.
void ScreenModel::ScrollWindow(int lines) {
  int height = rows_ - top_ + 1;
  lines = std::clamp(lines, 0, height);
  if (lines == 0) return;
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(top_, 1));
  auto shift = static_cast<std::ptrdiff_t>(lines * columns_);
  // The sink must get the rows, from the top down, before the move below overwrites them.
  if (sink_ != nullptr) {
    for (int row = top_; row < top_ + lines; ++row) sink_->Take(&cells_[Index(row, 1)], columns_);
  }
  std::move(first + shift, cells_.end(), first);
  std::fill(cells_.end() - shift, cells_.end(), Blank());
  RecordScroll(top_, rows_, lines);
}

void ScreenModel::ScrollWithCursor(int lines) {
  ScrollWindow(lines);
  row_ = std::max(top_, row_ - lines);
}

// Steps in a row over the same region become one, capped at its height, since by then no old row
// is left in it. The total is not capped: 5 and then 4 lines in rows 2 to 8 leave 7 pending but
// add 9.
void ScreenModel::RecordScroll(int top, int bottom, int lines) {
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    scrolls_.back().lines = std::min(bottom - top + 1, scrolls_.back().lines + lines);
  } else {
    scrolls_.push_back(ScrollStep{top, bottom, lines});
  }
  totalScrolled_ += lines;
}

void ScreenModel::Replace(const ScreenModel& picture) {
  rows_ = picture.rows_;
  columns_ = picture.columns_;
  cells_ = picture.cells_;
  top_ = picture.top_;
  row_ = picture.row_;
  column_ = picture.column_;
  lineStart_ = picture.lineStart_;
  dropBlanks_ = picture.dropBlanks_;
  style_ = picture.style_;
  // Goes through RecordScroll so that this model's own count of lines, and with it CursorLine(),
  // goes on rising; the picture's total and sink are not taken.
  for (const ScrollStep& step : picture.scrolls_) RecordScroll(step.top, step.bottom, step.lines);
}

RowsUnder ScreenModel::RowsUnderCursor() const {
  RowsUnder under{row_, column_, lineStart_, dropBlanks_, style_, columns_, {}};
  // The cursor's row is kept even when blank; rows below the last used one are left out, as
  // PutBack fills them with blanks.
  const int last = std::max(row_, LastUsedRow());
  under.cells.assign(cells_.begin() + static_cast<std::ptrdiff_t>(Index(row_, 1)),
                     cells_.begin() + static_cast<std::ptrdiff_t>(Index(last, 1) + columns_));
  return under;
}

void ScreenModel::PutBack(const RowsUnder& under) {
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(under.row, 1));
  auto kept = static_cast<std::ptrdiff_t>(
      std::min(under.cells.size(), static_cast<std::size_t>(cells_.end() - first)));
  std::copy(under.cells.begin(), under.cells.begin() + kept, first);
  std::fill(first + kept, cells_.end(), Cell());
  row_ = under.row;
  column_ = under.column;
  lineStart_ = under.lineStart;
  dropBlanks_ = under.dropBlanks;
  style_ = under.style;
}

void RowsUnder::Scroll(int lines, int windowTop) {
  if (lines <= 0) return;
  // From row 5 with the window's top at 2, 2 lines give row 3 and drop nothing. From row 3, 4
  // lines stop at row 2, and 2 + 4 - 3 = 3 rows have left the window and are dropped.
  const int moved = std::max(windowTop, row - lines);
  // The rows kept from `moved` on are those that stood from moved + lines on.
  const auto dropped =
      static_cast<std::size_t>(moved + lines - row) * static_cast<std::size_t>(columns);
  cells.erase(cells.begin(),
              cells.begin() + static_cast<std::ptrdiff_t>(std::min(dropped, cells.size())));
  row = moved;
}

std::string RowsUnder::TextBeforeCursor() const {
  std::string text;
  // A full row has its cursor one past the last column, hence the limit.
  const auto end = static_cast<std::size_t>(std::min(column - 1, columns));
  for (std::size_t at = 0; at < end; ++at) {
    if (at < cells.size()) {
      cells[at].AppendGlyph(text);
    } else {
      text += ' ';  // a blank row below those kept
    }
  }
  return text;
}

int ScreenModel::PendingScrollLines() const {
  int lines = 0;
  for (const ScrollStep& step : scrolls_) lines += step.lines;
  return lines;
}

// Searches from the bottom and stops above the cursor's row if the cursor is past column 1, so a
// row on which only blanks were printed counts as used.
int ScreenModel::LastUsedRow() const {
  int last = column_ > 1 ? row_ : 0;
  const Cell blank;
  for (int row = rows_; row > last; --row) {
    for (int column = 1; column <= columns_; ++column) {
      if (!(At(row, column) == blank)) return row;
    }
  }
  return last;
}

void ScreenModel::SetRow(int row, const std::vector<Cell>& cells) {
  for (int column = 1; column <= columns_; ++column) {
    auto at = static_cast<std::size_t>(column - 1);
    cells_[Index(row, column)] = at < cells.size() ? cells[at] : Cell{};
  }
}

void ScreenModel::ShowNote(int row, std::string_view note) {
  std::vector<Cell> cells;
  int width = 0;
  for (const Glyph& glyph : VisibleGlyphs(note)) {
    // A note too wide for the row is cut before the first glyph that does not fit.
    if (glyph.width == 0 || width + glyph.width > columns_) break;
    cells.push_back(Cell{glyph.text, glyph.width, CellStyle::kStatus});
    if (glyph.width == 2) cells.push_back(Cell{"", 0, CellStyle::kStatus});
    width += glyph.width;
  }
  SetRow(row, cells);
  // After a note as wide as the row, MoveCursor holds the cursor on the last column.
  MoveCursor(row, width + 1);
}

// The style counts too: a blank in the status style makes the row not blank.
bool ScreenModel::RowIsBlank(int row) const {
  const Cell blank;
  for (int column = 1; column <= columns_; ++column) {
    if (!(At(row, column) == blank)) return false;
  }
  return true;
}

std::string ScreenModel::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) At(row, column).AppendGlyph(text);
  return text;
}

}  // namespace korqun
