// A transcript of a run, whichever back end plays it: passes every operation
// on to the console it wraps and writes to a file exactly the text that the
// plain back end would print for the same run (plain_writer.h), with each
// typed line after its prompt. Each whole line is written as soon as it is
// complete, and what stands before the cursor at each prompt and key wait, so
// that a crash or a kill loses at most the line being printed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain_writer.h"

namespace korqun {

// Opens a transcript file for appending (created when missing; an earlier run
// in it is followed by a blank line). Returns 0 or an errno value.
int OpenTranscript(const std::string& path, int& fd);

class TranscriptConsole final : public Console {
 public:
  // Takes over the file descriptor.
  TranscriptConsole(std::unique_ptr<Console> console, int fd);
  ~TranscriptConsole() override;
  TranscriptConsole(const TranscriptConsole&) = delete;
  TranscriptConsole& operator=(const TranscriptConsole&) = delete;

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return console_->CursorRow(); }
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 private:
  void WriteWholeLines();
  void WriteAll();
  void Write(std::string_view bytes);

  std::unique_ptr<Console> console_;
  int fd_;
  PlainWriter writer_;
};

}  // namespace korqun
