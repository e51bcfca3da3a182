// The back end for a web page: the status line in a bar above a log of the
// game's text, which the page wraps at its own width; a text field at the
// prompt with the terminal's line editing and history; a key wait that takes
// one key or a tap. Text reaches the page in the visible form the terminal
// shows (UTF-8, else code page 437 glyphs; control bytes in caret form).
//
// The page has no fixed rows, but the core still asks for the cursor's row:
// it is counted as the 80-column screen would count it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_line_editor.h"
#include "console/web_page.h"
#include "console/web_status_row.h"

namespace korqun {

class WebConsole final : public Console {
 public:
  explicit WebConsole(WebPage& page) : page_(page) {}

  void ClearWindow() override;
  void SetWindow(int top, int bottom) override;
  void SetColours(Colour foreground, Colour background) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return row_; }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 private:
  bool PrintingStatus() const { return row_ == 1 && statusColours_; }
  void ShowStatusIfDrawn();
  void AdvanceColumns(std::size_t columns);

  WebPage& page_;
  LineHistory history_;

  int windowTop_ = 1;
  int windowBottom_ = kScreenRows;
  int row_ = 1;
  int column_ = 1;

  // The status line, composed while the core draws it (see web_status_row.h).
  bool statusColours_ = false;  // black on light grey
  StatusRow statusRow_;
  bool statusDrawn_ = false;
};

}  // namespace korqun
