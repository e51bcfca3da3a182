// The terminal for a screen reader. The game's text goes out as the plain
// lines write it (the UTF-8 form of console/text/visible_text.h), line after
// line with nothing drawn over it: no cursor addressing, no clearing, no
// scroll region, no alternate screen, and no [MORE], since the reader's own
// review keys look back. The status line is a line of words, "The Headland,
// score 0 of 50", written when a room is entered and when what it says
// changes, never redrawn. The keyboard is the terminal's: line editing and
// the line history stay, the line echoed as it is typed (echoed_line.h),
// pastes kept for the prompts that follow (device.h); a pause takes one key.
// The dialogue is the same as on the full screen; only where it goes differs.
// The terminal is given back on every way out, as the terminal back end gives
// it back.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal/echoed_line.h"
#include "console/terminal/session.h"
#include "console/text/cursor_counter.h"
#include "console/text/line_editor.h"

namespace korqun {

class ScreenReaderConsole final : public Console {
 public:
  ScreenReaderConsole(int inputFd, int outputFd);
  ~ScreenReaderConsole() override;
  ScreenReaderConsole(const ScreenReaderConsole&) = delete;
  ScreenReaderConsole& operator=(const ScreenReaderConsole&) = delete;

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override { cursor_.RemoveStatusLine(); }
  void MoveCursor(int row, int column) override { cursor_.MoveTo(row, column); }
  int CursorRow() const override { return cursor_.Row(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  // Writes what is pending and gives the terminal back; later calls do nothing.
  void Shutdown();

 private:
  void Write(std::string_view visible);
  void LineEnd();
  void Printed();
  void Flush();
  Key NextKey(KeyUse use);
  void TakeEvent(InputEvent event);
  void EditLine(LineEditor& editor);
  void StartLine();
  void RestartRow(bool midRow);
  void ReadColumns();

  TerminalSession terminal_;
  std::string out_;
  CursorCounter cursor_;  // the core's rows, as on the 80x25 screen
  int columns_ = kScreenColumns;
  long rowColumns_ = 0;  // the columns written since the last line end
  std::string rowText_;  // what they hold, while it is short (a prompt)
  bool rowTextKept_ = true;
  std::string status_;  // the status line written last
  bool roomEntered_ = true;
  LineHistory typed_;
  const LineEditor* editor_ = nullptr;  // while a line is edited
  EchoedLine echo_;
};

}  // namespace korqun
