// The back end for a terminal smaller than 80x25: the game's text as plain
// lines in order, like the plain back end, but made for a player at a
// keyboard. Rows other than the status row are shown as they are printed; the
// status line (row 1 in the status colours) is composed like the screen's and
// shown as one line once its drawing is over. A prompt is shown at once, the typed
// line is edited on the terminal's current row (scrolling sideways when it is
// longer than the room left) and the finished line is echoed whole.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_device.h"
#include "console/terminal_line_editor.h"
#include "console/terminal_screen.h"

namespace korqun {

class TerminalLinesConsole final : public Console {
 public:
  TerminalLinesConsole(int inputFd, int outputFd);
  ~TerminalLinesConsole() override;
  TerminalLinesConsole(const TerminalLinesConsole&) = delete;
  TerminalLinesConsole& operator=(const TerminalLinesConsole&) = delete;

  void ClearWindow() override;
  void SetWindow(int top, int bottom) override;
  void SetColours(Colour foreground, Colour background) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return screen_.Row(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  void Shutdown();

 private:
  void Emit(std::string_view glyphText, int width);
  void EmitLineEnd();
  void EmitStatusRow();
  bool ComposingStatusRow() const;
  void Flush();
  Key NextKey(const std::string* prompt, const LineEditor* editor);
  void ShowEditedLine(const LineEditor& editor);
  void EraseEditedLine();
  void PublishRestore();

  TerminalDevice device_;
  ScreenModel screen_;  // positions, and the status row as composed
  LineHistory history_;
  std::string out_;
  int streamColumn_ = 0;        // glyph columns written since the last line end
  bool statusPending_ = false;  // row 1 changed since it was last shown
  int editStart_ = 0;           // terminal column where the edited line starts
  int editOffset_ = 0;          // columns of the edited line scrolled out on the left
  bool active_ = true;
};

}  // namespace korqun
