// The terminal back end's plain lines, for a terminal too small for the
// screen: after a notice, the game's text in order as the terminal itself
// wraps it, and each drawing of the status line as one line. The typed line
// is edited on the terminal's current row, scrolling sideways when it is
// longer than the room left, or on a row of its own when little room is left;
// the finished line is echoed whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text/line_editor.h"

namespace korqun {

// Text wrapped between words to a width (a word longer than it is broken).
std::vector<std::string> WrapWords(std::string_view text, int width);

class TerminalLines {
 public:
  // Appends what it shows to out.
  explicit TerminalLines(std::string& out) : out_(out) {}

  // Starts the lines with the notice, at the start of a row, for a terminal
  // of the given size (0 x 0 when it cannot be told).
  void Begin(int rows, int columns);
  void SetColumns(int columns) { columns_ = columns; }

  void Print(std::string_view text);
  void LineEnd();
  void DrawStatusLine(const StatusLine& status);

  // Editing starts after what was printed last.
  void BeginEdit();
  // Editing starts again on a fresh row, after `before` (what stood before
  // the edited line).
  void RestartEdit(std::string_view before, bool midRow);
  void ShowEditedLine(const LineEditor& editor);
  void EraseEditedLine();

  // What gives the terminal back from here.
  std::string_view RestoreSequence() const;

 private:
  void Emit(std::string_view glyphText, int width);

  std::string& out_;
  int columns_ = kScreenColumns;
  int streamColumn_ = 0;  // glyph columns written since the last line end
  int editStart_ = 0;     // terminal column where the edited line starts
  int editOffset_ = 0;    // columns of the edited line scrolled out on the left
};

}  // namespace korqun
