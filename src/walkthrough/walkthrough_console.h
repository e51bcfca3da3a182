// Plays one test of a walkthrough through the plain back end: each time the
// game waits for a line or a key, the checks written before it are made on
// what the game printed, and the walkthrough's next line or key is given.
// The first failure stops the game.
//
// Of the game's output only the last kKeptOutput bytes or more are kept:
// older output is dropped, and a check whose output began in the part
// dropped looks only at what was kept, which its failure says.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/plain/plain_console.h"
#include "walkthrough/walkthrough_file.h"

namespace korqun::walkthrough {

inline constexpr std::size_t kKeptOutput = 1024 * 1024;

struct Failure {
  std::size_t line;  // in the walkthrough file
  std::string expected;
  std::string got;
  std::string output;     // the kept transcript up to the point the check looked at
  std::size_t dropped;    // the bytes of output before `output` that were not kept
  std::size_t checkLost;  // of them, those that the failing check would have seen
};

class WalkthroughConsole final : public Console {
 public:
  // `progress` is given the kept transcript, the bytes dropped before it and
  // the walkthrough line of the next input each time the game waits, so that
  // they are known should the test be stopped.
  using Progress =
      std::function<void(std::string_view kept, std::size_t dropped, std::size_t line)>;
  WalkthroughConsole(const Test& test, Progress progress);

  void ClearWindow() override { plain_->ClearWindow(); }
  void DrawStatusLine(const StatusLine& status) override { plain_->DrawStatusLine(status); }
  void RemoveStatusLine() override { plain_->RemoveStatusLine(); }
  void MoveCursor(int row, int column) override { plain_->MoveCursor(row, column); }
  int CursorRow() const override { return plain_->CursorRow(); }
  void Print(std::string_view text) override {
    plain_->Print(text);
    KeepTail();
  }
  void PrintLine(std::string_view text) override {
    plain_->PrintLine(text);
    KeepTail();
  }
  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

  // After the game has ended or stopped: the checks still to make, and a
  // line or key that the walkthrough gives after the game ended.
  void Finish();
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  // The next input step from next_ on, or steps.size().
  std::size_t NextInput() const;
  // The walkthrough line the game is at: its next input, or its last line.
  std::size_t InputLine() const;
  // Makes the checks before the next input on the output up to `end`;
  // false (with failure_ set) when one fails.
  bool Check(std::size_t end);
  void Fail(std::size_t line, std::string expected, std::string got, std::size_t end);
  // After the game took an input of `kind`: checks, then the kind the
  // walkthrough has there. `end` is where the output the checks see ends.
  void Took(StepKind kind, std::size_t end, std::string_view prompt);
  // Drops the oldest output once more than twice kKeptOutput is held.
  void KeepTail();
  // Where the next check begins to look, in the kept transcript.
  std::size_t KeptCursor() const { return cursor_ > dropped_ ? cursor_ - dropped_ : 0; }

  const Test& test_;
  Progress progress_;
  std::string transcript_;
  std::optional<PlainConsole> plain_;
  std::size_t dropped_ = 0;  // output bytes dropped from the front of transcript_
  std::size_t next_ = 0;     // the next step
  std::size_t given_ = 0;    // how often the input step next_ has been given
  std::size_t cursor_ = 0;   // where the next check begins to look, in all the output
  std::optional<Failure> failure_;
};

}  // namespace korqun::walkthrough
