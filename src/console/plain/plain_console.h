// The plain back end, for pipes, scripts and screen readers: no control
// sequences at all, the text of writer.h, line by line. A key wait takes
// one whole input line; the end of the input ends the program. When the input
// is a terminal, the typed line is not echoed again (the terminal has already
// shown it).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain/writer.h"
#include "console/stop_signals.h"

namespace korqun {

class PlainConsole final : public Console {
 public:
  // Reads from and writes to file descriptors.
  PlainConsole(int inputFd, int outputFd);
  // Reads the given input and appends the transcript to *transcript (may be
  // null to discard it). For tests and the fuzzer.
  PlainConsole(std::string input, std::string* transcript);
  ~PlainConsole() override;

  void ClearWindow() override { writer_.ClearWindow(); }
  void DrawStatusLine(const StatusLine& status) override { writer_.DrawStatusLine(status); }
  void RemoveStatusLine() override { writer_.RemoveStatusLine(); }
  void MoveCursor(int row, int column) override { writer_.MoveCursor(row, column); }
  int CursorRow() const override { return writer_.CursorRow(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  void Flush();

 private:
  void Printed();
  bool NextInputLine(std::string& line);
  bool FillInput();

  int inputFd_ = -1;
  int outputFd_ = -1;
  StoppableOutput output_{-1};
  std::string* transcript_ = nullptr;
  bool echoTyped_ = true;
  bool inputEnded_ = false;
  std::string input_;
  std::size_t inputPos_ = 0;
  PlainWriter writer_;
};

}  // namespace korqun
