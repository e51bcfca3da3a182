// The plain back end's text: what the core shows, as lines in order with no
// control sequences, as an 80x25 screen would show it. Each drawing of the
// status line is one text line holding row 1 (trailing blanks dropped); the
// print window's text follows line by line; an echoed line is the typed line
// and a line end. Bytes take their harmless forms of visible_text.h; for a
// terminal, bytes of 128 and above are shown as the terminal back end shows
// them (terminal_text.h). Shared by the plain back end and the transcript.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace korqun {

class PlainWriter {
 public:
  // forTerminal: the text goes to a terminal, which may act on 8-bit bytes.
  explicit PlainWriter(bool forTerminal = false) : forTerminal_(forTerminal) {}

  void ClearWindow();
  void DrawStatusLine(const StatusLine& status);
  void RemoveStatusLine();
  void MoveCursor(int row, int column);
  int CursorRow() const { return row_; }
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  // Moves on as PrintLine would, showing nothing: for a typed line that the
  // terminal has shown already.
  void PassLine(std::string_view text);
  // A line end that only ends what is shown (the input ended at a prompt).
  void EndShownLine() { text_ += '\n'; }

  // The text produced and not yet taken away.
  std::string& Text() { return text_; }

 private:
  void Emit(std::string_view visible);
  void AdvanceRows(std::string_view visible);

  bool forTerminal_;
  std::string text_;
  int windowTop_ = 1;
  int row_ = 1;
  int column_ = 1;
};

// Row 1 of an 80-column screen holding the status line, trailing blanks
// dropped, in the harmless forms of visible_text.h.
std::string PlainStatusRow(const StatusLine& status);

}  // namespace korqun
