// A transcript of a run, whichever back end plays it: writes to a file the
// text of transcribing_console.h, exactly the text that the plain back end
// would print for the same run, with each typed line after its prompt. Each
// whole line is written as soon as it is
// complete, and what stands before the cursor at each prompt and key wait, so
// that a crash or a kill loses at most the line being printed; a long line is
// written in pieces as it grows, so the transcript holds no more of it in
// memory than the console does. A write that fails ends the transcript (it
// never has a gap): the run plays on, and the first failure is handed back
// for one line on standard error at the end. A stop signal ends a write that
// waits (console/stop_signals.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain/transcribing_console.h"
#include "console/stop_signals.h"

namespace korqun {

// Opens a transcript file for appending (created when missing; an earlier run
// in it is followed by a blank line). Returns 0 or an errno value.
int OpenTranscript(const std::string& path, int& fd);

class TranscriptConsole final : public TranscribingConsole {
 public:
  // Takes over the file descriptor. writeError receives the errno value of
  // the first write (or close) that failed; it must outlive the console.
  TranscriptConsole(std::unique_ptr<Console> console, int fd, int& writeError);
  // A transcript whose file is given later (Begin): what it would write is
  // held until then, a run's start at most; without a file it is dropped.
  TranscriptConsole(std::unique_ptr<Console> console, int& writeError)
      : TranscriptConsole(std::move(console), -1, writeError) {}
  ~TranscriptConsole() override;

  // The file, taken over, for a transcript made without one: what was held
  // goes first. Does nothing when there is a file already.
  void Begin(int fd);
  TranscriptConsole(const TranscriptConsole&) = delete;
  TranscriptConsole& operator=(const TranscriptConsole&) = delete;

 private:
  void Transcribed(TextPoint point) override;
  void WriteWholeLines();
  void WriteAll();
  void Write(std::string_view bytes);

  int fd_;
  StoppableOutput output_;
  bool writing_ = true;  // until a write fails or a stop signal cuts one short
  std::string held_;     // written before the file was given
  int& writeError_;
};

}  // namespace korqun
