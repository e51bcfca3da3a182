// The shadow of the 80x25 screen: what every cell shows, where the cursor is
// and which rows form the print window. The terminal is drawn from it, so it
// can be drawn again whole after a suspension or a resize.
//
// Printing behaves like an old console: a glyph printed in column 80 moves
// the cursor to the next line at once (scrolling the print window when needed),
// and a line end that comes right after such a wrap is taken by it, so a full
// line followed by a line end advances one row, not two.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/terminal_text.h"

namespace korqun {

struct Cell {
  std::string glyph = " ";  // UTF-8; empty in the right half of a wide glyph
  int width = 1;            // 2 for the left half of a wide glyph, 0 for its right half
  Colour foreground = Colour::kLightGrey;
  Colour background = Colour::kBlack;

  bool operator==(const Cell&) const = default;
};

// Rows top..bottom moved up by `lines` since the terminal was last drawn.
struct ScrollStep {
  int top;
  int bottom;
  int lines;
};

class ScreenModel {
 public:
  ScreenModel();

  void ClearWindow();
  void SetWindow(int top, int bottom);
  void SetColours(Colour foreground, Colour background);
  void MoveCursor(int row, int column);
  void Print(std::string_view text);
  void Put(const Glyph& glyph);
  void LineEnd();
  void ScrollWindow(int lines);
  // Takes the picture, cursor, window and colours of another model, and adds
  // its pending scrolls to this one's.
  void Replace(const ScreenModel& picture);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  Colour Foreground() const { return foreground_; }
  Colour Background() const { return background_; }
  // The lowest row holding anything but blanks on black, or the cursor's row
  // when something was printed on it; 0 for an empty screen.
  int LastUsedRow() const;
  // The glyphs of a row, for tests and diagnostics.
  std::string RowText(int row) const;

  const std::vector<ScrollStep>& PendingScrolls() const { return scrolls_; }
  int PendingScrollLines() const;
  void ForgetScrolls() { scrolls_.clear(); }
  // Lines scrolled since the model was made; never goes down.
  long TotalScrolled() const { return totalScrolled_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
  Cell Blank() const;
  void RecordScroll(int top, int bottom, int lines);
  void Wrap();
  void Tab();
  void PlaceGlyph(const Glyph& glyph);
  void JoinToPrevious(const Glyph& glyph);
  void SplitWideGlyphAt(int column);

  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  int top_ = 1;
  int bottom_ = kScreenRows;
  int row_ = 1;
  int column_ = 1;
  bool justWrapped_ = false;
  Colour foreground_ = Colour::kLightGrey;
  Colour background_ = Colour::kBlack;
  std::vector<ScrollStep> scrolls_;
  long totalScrolled_ = 0;
};

}  // namespace korqun
