// The transcript of a run in a web page: passes every operation on to the
// console it wraps and hands the page the text that `--transcript` writes
// to a file for the same run (console/plain/writer.h), with each typed line
// after its prompt. The text goes to the page in pieces, at the moments a
// transcript file is written whole: before each wait for a line or a key,
// and at the end of the run, so that what the page holds at a wait is what
// the file would hold.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/forwarding_console.h"
#include "console/plain/writer.h"

namespace korqun {

class PageTranscript final : public ForwardingConsole {
 public:
  // add(text) receives each piece of the transcript, in order.
  PageTranscript(std::unique_ptr<Console> console, std::function<void(std::string_view)> add)
      : ForwardingConsole(std::move(console)), add_(std::move(add)) {}
  ~PageTranscript() override { HandOver(); }
  PageTranscript(const PageTranscript&) = delete;
  PageTranscript& operator=(const PageTranscript&) = delete;

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  // Hands the page what it does not have yet.
  void HandOver();

 private:
  std::function<void(std::string_view)> add_;
  PlainWriter writer_;
};

}  // namespace korqun
