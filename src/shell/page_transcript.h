// The transcript of a run in a web page: hands the page the text that
// `--transcript` writes to a file for the same run
// (console/plain/transcribing_console.h), with each typed line after its
// prompt. The text goes to the page in pieces, at the moments a
// transcript file is written whole: before each wait for a line or a key,
// and at the end of the run, so that what the page holds at a wait is what
// the file would hold.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain/transcribing_console.h"

namespace korqun {

class PageTranscript final : public TranscribingConsole {
 public:
  // add(text) receives each piece of the transcript, in order.
  PageTranscript(std::unique_ptr<Console> console, std::function<void(std::string_view)> add)
      : TranscribingConsole(std::move(console)), add_(std::move(add)) {}
  ~PageTranscript() override { HandOver(); }
  PageTranscript(const PageTranscript&) = delete;
  PageTranscript& operator=(const PageTranscript&) = delete;

  // Hands the page what it does not have yet.
  void HandOver();

 private:
  void Transcribed(TextPoint point) override {
    if (point == TextPoint::kBeforeWait) HandOver();
  }

  std::function<void(std::string_view)> add_;
};

}  // namespace korqun
