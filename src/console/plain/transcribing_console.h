// The text of a transcript, kept as a run goes: passes every operation on to
// the console it wraps and writes, in a PlainWriter, exactly the text that
// the plain back end would print for the same run (writer.h), with each
// typed line after its prompt. Where the text goes is the derived console's:
// it is told at each point where the text may be taken (Transcribed). The
// transcript file (transcript_console.h) and the web page's transcript
// (shell/page_transcript.h) both keep theirs so.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/forwarding_console.h"
#include "console/plain/writer.h"

namespace korqun {

class TranscribingConsole : public ForwardingConsole {
 public:
  explicit TranscribingConsole(std::unique_ptr<Console> console)
      : ForwardingConsole(std::move(console)) {}

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 protected:
  // The points where the text grows.
  enum class TextPoint {
    kLineEnded,   // a line of it has ended (a status line, a printed or a typed line)
    kPrinted,     // text without a line end
    kBeforeWait,  // all of it is what stands on the screen before a wait for a line or a key
  };
  // Called with the writer's text (Text()) as it stands at that point.
  virtual void Transcribed(TextPoint point) = 0;
  // The text written and not yet taken away.
  std::string& Text() { return writer_.Text(); }

 private:
  PlainWriter writer_;
};

}  // namespace korqun
