// The shadow of the terminal's screen: what every cell shows, where the cursor
// is and where the print window begins. The terminal is drawn from it, so it
// can be drawn again whole after a suspension; a resize lays it out anew
// (history.h).
//
// The screen is as big as the terminal. Row 1 holds the status line when
// there is one; the print window is the rows below it (the whole screen
// without one) and scrolls. Text wraps between words: a word that would run
// past the right edge moves to the next row, blanks at the wrap point are not
// carried over, and a word longer than a row is broken at the edge. A row that
// is filled to its last column waits for what follows before it wraps, so a
// full row followed by a line end takes one row, not two. A word too long for
// a row starts where it stands and is broken at the edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text/glyphs.h"
#include "console/text/status_row.h"

namespace korqun {

// The smallest terminal that gets the screen; a smaller one gets plain lines.
inline constexpr int kMinimumRows = 5;
inline constexpr int kMinimumColumns = 20;

// How text goes on at the right edge: between words (the game's text), or
// wherever the row ends (the typed line, which must not jump while it is edited).
enum class Wrap { kWords, kCharacters };

// Rows top..bottom moved up by `lines` since the terminal was last drawn.
struct ScrollStep {
  int top;
  int bottom;
  int lines;
};

// The glyphs of a text, each with the columns of its word from it on (what
// ScreenModel::Put takes). Each word is read twice, once for its width, so
// that no more than one glyph is held whatever the text's length.
class WordGlyphs {
 public:
  explicit WordGlyphs(std::string_view text) : glyphs_(text) {}
  bool Next(Glyph& glyph, int& wordRest);

 private:
  GlyphStream glyphs_;
  int rest_ = 0;  // the columns of the current word from the next glyph on
  bool measured_ = false;
};

// Takes the rows that scroll out at the top of the print window.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Take(const Cell* row, int columns) = 0;
};

// The rows of a screen from its cursor's row down to the last one used, and
// the cursor: what a line written from the cursor on stands over, to be put
// back before the line is written anew. The rows above are not kept: such a
// line never changes them, it can only scroll them.
struct RowsUnder {
  int row = 1;  // the cursor's row, the first one kept
  int column = 1;
  int lineStart = 1;
  bool dropBlanks = false;
  CellStyle style = CellStyle::kText;
  int columns = 0;
  std::vector<Cell> cells;  // whole rows from `row` on; blank text cells below them

  // Moves them as ScrollWithCursor moves the rows of the screen they came from.
  void Scroll(int lines, int windowTop);
  // The glyphs of the cursor's row before the cursor.
  std::string TextBeforeCursor() const;
};

class ScreenModel {
 public:
  explicit ScreenModel(int rows = kScreenRows, int columns = kScreenColumns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  void ClearWindow();
  void DrawStatusLine(const StatusLine& status);
  void RemoveStatusLine();
  void MoveCursor(int row, int column);
  void Print(std::string_view text, Wrap wrap = Wrap::kWords);
  // One glyph; wordRest is the width of its word from it on, as far as known.
  void Put(const Glyph& glyph, Wrap wrap, int wordRest = 0);
  // Whether Put would go on to the next row before it places the glyph.
  bool BreaksBefore(const Glyph& glyph, Wrap wrap) const;
  void LineEnd();
  void ScrollWindow(int lines);
  // Scrolls the window and moves the cursor up with the text it stands in
  // (no higher than the window's top row).
  void ScrollWithCursor(int lines);
  // Takes the picture, cursor and window of another model of the same size,
  // and adds its pending scrolls to this one's.
  void Replace(const ScreenModel& picture);
  // What stands from the cursor's row down, and putting it back (at the
  // same size); the rows above stay as they are.
  RowsUnder RowsUnderCursor() const;
  void PutBack(const RowsUnder& under);
  // Rows that scroll out of the window go to the sink too (none: nowhere).
  void SetRowSink(RowSink* sink) { sink_ = sink; }

  // For pictures of the screen that are not its text: a row of the window
  // set to cells (blank past them), or to a note in inverse video with the
  // cursor after it.
  void SetRow(int row, const std::vector<Cell>& cells);
  void ShowNote(int row, std::string_view note);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int Row() const { return row_; }
  // Where the cursor shows: the last column while a full row waits.
  int Column() const { return column_ > columns_ ? columns_ : column_; }
  int WindowTop() const { return top_; }
  // The lowest row holding anything but blank text cells, or the cursor's row
  // when something was printed on it; 0 for an empty screen.
  int LastUsedRow() const;
  // Whether a row holds nothing but blank text cells.
  bool RowIsBlank(int row) const;
  // The glyphs of a row, for tests and diagnostics.
  std::string RowText(int row) const;

  const std::vector<ScrollStep>& PendingScrolls() const { return scrolls_; }
  int PendingScrollLines() const;
  void ForgetScrolls() { scrolls_.clear(); }
  // Lines scrolled since the model was made; never goes down.
  long TotalScrolled() const { return totalScrolled_; }
  // The cursor's row counted from the model's first line, so that it stays
  // the same row of text while the window scrolls.
  long CursorLine() const { return totalScrolled_ + row_; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }
  Cell Blank() const;
  void RecordScroll(int top, int bottom, int lines);
  void Advance();
  void BreakRow(Wrap wrap, int wordRest);
  void PutBlank();
  void PlaceGlyph(const Glyph& glyph);
  void JoinToPrevious(const Glyph& glyph);
  void SplitWideGlyphAt(int column);
  void PlaceRunOn(const std::vector<Glyph>& glyphs);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int top_ = 1;
  int row_ = 1;
  int column_ = 1;           // columns_ + 1 while a full row waits for what follows
  int lineStart_ = 1;        // where printing on this row began: a word before it stays
  bool dropBlanks_ = false;  // a row was just broken: blanks there are not carried over
  CellStyle style_ = CellStyle::kText;
  std::vector<ScrollStep> scrolls_;
  long totalScrolled_ = 0;
  RowSink* sink_ = nullptr;
};

}  // namespace korqun
