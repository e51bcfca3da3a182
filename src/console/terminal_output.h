// The VT sequences that make a terminal show a ScreenModel. The painter keeps
// what the terminal shows now and sends only the cells that differ; the
// window's scrolls are replayed with a scroll region that is reset in the same
// write, so no region is ever left behind. The screen is the terminal's top
// left 80x25 cells; the alternate screen is not used.
#pragma once

#include <array>
#include <string>

#include "console/terminal_screen.h"

namespace korqun {

class TerminalPainter {
 public:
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

  std::array<Cell, kScreenRows * kScreenColumns> shown_;
  bool valid_ = false;
  bool sgrKnown_ = false;
  Colour foreground_ = Colour::kLightGrey;
  Colour background_ = Colour::kBlack;
};

void AppendCursorPosition(std::string& out, int row, int column);

// What gives the terminal back: no scroll region, default colours, the cursor
// visible on the line after lastUsedRow (1-based; 0 = nothing used).
std::string RestoreSequence(int lastUsedRow);

}  // namespace korqun
