// The terminal back end. A terminal of at least kMinimumColumns x
// kMinimumRows gets the full screen at its own size (screen.h): the
// status line on row 1, the print window below it, text wrapped between
// words, line editing with a history. The screen is kept in a model and drawn
// from it at each wait for input (and when much has scrolled), so it can be
// drawn again whole after Ctrl-Z or Ctrl-L; a resize lays the text out again
// at the new size. A smaller terminal gets plain lines (lines.h),
// and a resize switches between the two whenever the terminal crosses that
// size.
//
// Pasted text is line input only: it never answers [MORE] or a pause, and
// its lines wait for the prompts that follow (device.h).
//
// On the full screen no text is lost before the player has seen it: [MORE]
// waits for a key first (paging.h). At any wait for a key, PgUp and PgDn (with
// Shift too) look back over the rows kept (review.h), those that
// clears took away included; any other key returns to the live screen and
// then acts as it would have. The terminal's mouse is left alone, so that the
// player can still select text.
//
// The terminal is given back as it was on every way out: the destructor, an
// exit() while the console lives, the stop signals (through ConsoleClosed),
// Ctrl-Z (until the program continues) and a crash signal (from the handler).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal/history.h"
#include "console/terminal/lines.h"
#include "console/terminal/output.h"
#include "console/terminal/paging.h"
#include "console/terminal/review.h"
#include "console/terminal/screen.h"
#include "console/terminal/screen_line.h"
#include "console/terminal/session.h"
#include "console/text/line_editor.h"

namespace korqun {

class TerminalConsole final : public Console {
 public:
  TerminalConsole(int inputFd, int outputFd, ColourScheme colours = ColourScheme::kTerminal);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return screen_.Row(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  // Draws what is pending and gives the terminal back; later calls do nothing.
  void Shutdown();

  // Paging off: no [MORE] stops the text, which the player has seen before
  // (a screen brought back, a replay of typed lines); back on, all that has
  // been shown counts as seen.
  void SetPaging(bool on);

 private:
  enum class Mode { kScreen, kLines };

  void ReadSize();
  int ModelRows() const;
  int ModelColumns() const;
  void Printed();
  AfterMore AnswerMore();
  void Show();
  void Draw();
  void Flush();
  void TakeEvent(InputEvent event);
  void Suspend();
  void Redraw(bool midRow);
  void Resize();
  Key NextKey(KeyUse use);
  void BeginEditedLine(const LineEditor& editor);
  void EditLine(LineEditor& editor);
  void EndEditedLine(const std::string& line);
  void PublishRestore();

  TerminalSession terminal_;
  Mode mode_ = Mode::kScreen;
  int rows_ = 0;  // the terminal's size; 0 when it cannot be told
  int columns_ = 0;
  ScreenHistory history_;
  ScreenModel screen_;
  TerminalPainter painter_;
  std::string out_;
  TerminalLines lines_{out_};
  LineHistory typed_;

  Paging paging_{screen_, history_, [this] { return AnswerMore(); }};
  int layouts_ = 0;  // resizes so far
  ScreenReview review_;

  // While a line is edited: the editor, and the line's place on the screen.
  const LineEditor* editor_ = nullptr;
  ScreenLine screenLine_;
};

}  // namespace korqun
