// The back end for a web page: the status line in a bar above a log of the
// game's text, which the page wraps at its own width; a text field at the
// prompt with the terminal's line editing and history; a key wait that takes
// one key or a tap. Text reaches the page in the UTF-8 form of
// console/text/visible_text.h, as the terminal shows it; the bar shows the
// 80-column row of console/text/status_row.h.
//
// The page has no fixed rows, but the core still asks for the cursor's row:
// it is counted as the 80-column screen would count it
// (console/text/cursor_counter.h).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/text/cursor_counter.h"
#include "console/text/line_editor.h"
#include "console/web/page.h"

namespace korqun {

class WebConsole final : public Console {
 public:
  explicit WebConsole(WebPage& page) : page_(page) {}

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return cursor_.Row(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 private:
  WebPage& page_;
  LineHistory history_;
  CursorCounter cursor_;
};

}  // namespace korqun
