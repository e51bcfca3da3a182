// The VT sequences that make a terminal show a ScreenModel. The painter keeps
// what the terminal shows now and sends only the cells that differ; the
// window's scrolls are replayed with a scroll region that is reset in the same
// write, so no region is ever left behind. The alternate screen is not used.
#pragma once

#include <string>
#include <vector>

#include "console/terminal/screen.h"

namespace korqun {

// The text in the terminal's own colours and the status line in inverse
// video of them, or the classic screen's grey on black with a black-on-grey
// status line.
enum class ColourScheme { kTerminal, kClassic };

class TerminalPainter {
 public:
  explicit TerminalPainter(ColourScheme colours = ColourScheme::kTerminal) : colours_(colours) {}

  // Appends to out what turns the terminal's picture into the model's, and
  // leaves the cursor visible at the model's cursor. The model's pending
  // scrolls are used up.
  void Paint(ScreenModel& screen, std::string& out);
  // The terminal's picture is unknown (start, resume, resize): the next Paint
  // clears the terminal and draws every cell.
  void Invalidate() { valid_ = false; }

 private:
  void ReplayScrolls(const ScreenModel& screen, std::string& out);
  void PaintRow(const ScreenModel& screen, int row, std::string& out);
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }

  ColourScheme colours_;
  std::vector<Cell> shown_;
  int rows_ = 0;
  int columns_ = 0;
  bool valid_ = false;
  bool styleKnown_ = false;
  CellStyle style_ = CellStyle::kText;
};

void AppendCursorPosition(std::string& out, int row, int column);

// What gives the terminal back: no scroll region, default colours, the cursor
// visible on the line after lastUsedRow (1-based; 0 = nothing used).
std::string RestoreSequence(int lastUsedRow);

}  // namespace korqun
