// The plain back end's text: what the core shows, as lines in order with no
// control sequences, as an 80x25 screen would show it. Each drawing of the
// status line is one text line holding row 1 (PlainStatusRow of
// console/text/status_row.h); the print window's text follows line by line;
// an echoed line is the typed line and a line end. Bytes take the bytes form
// of console/text/visible_text.h; for a terminal, its UTF-8 form, as the
// terminal back end shows them. The cursor's row is counted as the 80x25
// screen counts it (console/text/cursor_counter.h). Shared by the plain back
// end and the transcript.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/text/cursor_counter.h"

namespace korqun {

class PlainWriter {
 public:
  // forTerminal: the text goes to a terminal, which may act on 8-bit bytes.
  explicit PlainWriter(bool forTerminal = false) : forTerminal_(forTerminal) {}

  void ClearWindow() { cursor_.ClearWindow(); }
  void DrawStatusLine(const StatusLine& status);
  void RemoveStatusLine() { cursor_.RemoveStatusLine(); }
  void MoveCursor(int row, int column) { cursor_.MoveTo(row, column); }
  int CursorRow() const { return cursor_.Row(); }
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

  bool forTerminal_;
  std::string text_;
  CursorCounter cursor_;
};

}  // namespace korqun
