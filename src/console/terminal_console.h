// The full-screen back end for a terminal of at least 80x25: the game's
// 80x25 screen at the terminal's top left, a fixed status row above a print
// window that scrolls, and line editing with a history. The screen is kept in
// a model and drawn from it once per wait for input (and when much has
// scrolled), so it can be drawn again whole after Ctrl-Z or a resize.
//
// The terminal is given back as it was on every way out: the destructor, an
// exit() while the console lives, the stop signals (through ConsoleClosed),
// Ctrl-Z (until the program continues) and a crash signal (from the handler).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_device.h"
#include "console/terminal_line_editor.h"
#include "console/terminal_output.h"
#include "console/terminal_screen.h"

namespace korqun {

class TerminalConsole final : public Console {
 public:
  TerminalConsole(int inputFd, int outputFd);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void ClearWindow() override;
  void SetWindow(int top, int bottom) override;
  void SetColours(Colour foreground, Colour background) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return screen_.Row(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  // Draws what is pending and gives the terminal back; later calls do nothing.
  void Shutdown();

 private:
  void Draw();
  void RedrawAll();
  Key NextKey();
  bool ShowEditedLine(const std::string& line, std::size_t cursor);
  void PublishRestore();

  TerminalDevice device_;
  ScreenModel screen_;
  TerminalPainter painter_;
  LineHistory history_;
  std::string out_;
  bool active_ = true;

  // The screen as it was before the edited line, scrolled as far as the line
  // has needed so far; the line is printed anew over it after every key.
  ScreenModel editStart_;
};

}  // namespace korqun
