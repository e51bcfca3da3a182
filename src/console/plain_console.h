// The plain back end, for pipes, scripts and screen readers: no control
// sequences at all, text in order, line by line, as the screen would show it.
// Each drawing of the status line comes out as one text line holding row 1;
// a prompt is followed by the typed line and a line end; a key wait takes one
// whole input line; the end of the input ends the program. Bytes of 128 and
// above pass unchanged, unless the output is a terminal: then they are shown
// as the terminal back end shows them.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace korqun {

class PlainConsole final : public Console {
 public:
  // Reads from and writes to file descriptors.
  PlainConsole(int inputFd, int outputFd);
  // Reads the given input and appends the transcript to *transcript (may be
  // null to discard it). For tests and the fuzzer.
  PlainConsole(std::string input, std::string* transcript);
  ~PlainConsole() override;

  void ClearWindow() override;
  void SetWindow(int top, int bottom) override;
  void SetColours(Colour foreground, Colour background) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return row_; }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  void Flush();

 private:
  bool NextInputLine(std::string& line);
  bool FillInput();
  void Emit(std::string_view bytes);
  void EmitText(std::string_view text);
  void EmitStatusRowIfDrawn();
  void AdvanceRows(std::string_view text);

  int inputFd_ = -1;
  int outputFd_ = -1;
  std::string* transcript_ = nullptr;
  bool terminalOutput_ = false;  // the output is a terminal, the input is not
  bool inputEnded_ = false;
  std::string input_;
  std::size_t inputPos_ = 0;
  std::string output_;

  int windowTop_ = 1;
  int windowBottom_ = kScreenRows;
  int row_ = 1;
  int column_ = 1;
  bool statusColours_ = false;  // black on light grey: the status line is being drawn
  std::string statusRow_;       // row 1 as drawn since it was last shown
  bool statusDrawn_ = false;
};

}  // namespace korqun
