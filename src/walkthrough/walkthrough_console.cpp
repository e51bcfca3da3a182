/*
 * Feeds a test's typed lines and keys to a plain back end as one prepared input and judges the
 * transcript that back end writes. At each wait the output is flushed, trimmed and reported, the
 * input is taken, and then Check runs the checks due before it and Took compares the kind of
 * input. cursor_ counts from the start of all output while transcript_ loses its front, so
 * dropped_ converts between the two. A failure is stored and ConsoleClosed thrown; Finish must
 * come last, as it destroys the back end.
 */
#include "walkthrough/walkthrough_console.h"

#include <algorithm>

#include "console/text/visible_text.h"
#include "walkthrough/walkthrough_pattern.h"

namespace korqun::walkthrough {
namespace {

// All the input the steps give, one line each: a key takes an empty line.
std::string InputOf(const Test& test) {
  std::string input;
  for (const Step& step : test.steps) {
    for (std::size_t i = 0; step.IsInput() && i < step.times; ++i) {
      input += step.kind == StepKind::kType ? step.text + "\n" : "\n";
    }
  }
  return input;
}

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The last line of output in text[from, end) that holds more than blanks,
// whole even where it began before `from`, quoted; a prompt left at the end
// without its line end counts only when nothing came before it.
std::string LastLine(std::string_view text, std::size_t from, std::size_t end) {
  auto hasText = [](std::string_view line) {
    return line.find_first_not_of(" \n") != std::string_view::npos;
  };
  std::size_t lineEnd = end;
  // Of "A\n> " the complete line "A" is quoted and the prompt passed over; of "> " alone the
  // prompt is quoted.
  std::size_t complete = text.substr(0, end).rfind('\n');
  if (complete != std::string_view::npos && complete >= from &&
      hasText(text.substr(from, complete - from))) {
    lineEnd = complete;
  }
  while (lineEnd > from) {
    std::size_t start = text.substr(0, lineEnd).rfind('\n');
    start = start == std::string_view::npos ? 0 : start + 1;
    // Only the part after `from` decides whether the line counts, though the quote takes in its
    // beginning too.
    if (hasText(text.substr(std::max(start, from), lineEnd - std::max(start, from)))) {
      return Quote(text.substr(start, lineEnd - start));
    }
    if (start == 0) break;
    lineEnd = start - 1;
  }
  return "no output";
}

// The whole line of `text` around position `at`.
std::string LineAround(std::string_view text, std::size_t at) {
  // At 0 there is nothing before to search, and at - 1 would wrap round to the largest value.
  std::size_t start = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t end = text.find('\n', at);
  return Quote(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string Describe(const Step& step) {
  switch (step.kind) {
    case StepKind::kType:
      return "the prompt for " + Quote(step.text);
    case StepKind::kKey:
      return "a pause for a key";
    case StepKind::kContains:
      return Quote(step.text);
    case StepKind::kMatches:
      return "a match for " + step.text;
    case StepKind::kLacks:
      return "no " + Quote(step.text);
    case StepKind::kLacksMatch:
      return "no match for " + step.text;
  }
  return {};
}

}  // namespace

WalkthroughConsole::WalkthroughConsole(const Test& test, Progress progress)
    : test_(test), progress_(std::move(progress)) {
  // transcript_ is declared before plain_, so it exists before the back end gets its address and
  // outlives it.
  plain_.emplace(InputOf(test), &transcript_);
}

std::size_t WalkthroughConsole::NextInput() const {
  std::size_t i = next_;
  while (i < test_.steps.size() && !test_.steps[i].IsInput()) ++i;
  return i;
}

void WalkthroughConsole::Fail(std::size_t line, std::string expected, std::string got,
                              std::size_t end) {
  // With cursor_ 100 and dropped_ 250 the check lost 150 bytes; with cursor_ 300 it lost none.
  failure_ = Failure{line,           std::move(expected),
                     std::move(got), transcript_.substr(0, end),
                     dropped_,       dropped_ - std::min(cursor_, dropped_)};
}

void WalkthroughConsole::KeepTail() {
  // Waiting for twice the size means that each erase, which moves kKeptOutput bytes, drops more
  // than it moves. cursor_ needs no change, since dropped_ grows by the same amount.
  if (transcript_.size() <= 2 * kKeptOutput) return;
  const std::size_t drop = transcript_.size() - kKeptOutput;
  transcript_.erase(0, drop);
  dropped_ += drop;
}

std::size_t WalkthroughConsole::InputLine() const {
  std::size_t input = NextInput();
  if (input < test_.steps.size()) return test_.steps[input].line;
  return test_.steps.empty() ? test_.line : test_.steps.back().line;
}

bool WalkthroughConsole::Check(std::size_t end) {
  const std::size_t input = NextInput();
  // On a failure next_ stays at the failing step. Only a text or match that was found moves
  // cursor_, so a "lacks" check leaves the same window to the check after it.
  for (; next_ < input; ++next_) {
    const Step& step = test_.steps[next_];
    const std::size_t from = KeptCursor();
    const std::string_view window = std::string_view(transcript_).substr(0, end).substr(from);
    switch (step.kind) {
      case StepKind::kContains: {
        std::size_t at = window.find(step.text);
        if (at == std::string_view::npos) {
          Fail(step.line, Describe(step), LastLine(transcript_, from, end), end);
          return false;
        }
        // With dropped_ 100, `from` 20 and a 3-byte text found at 5, cursor_ becomes 128, just
        // past the text.
        cursor_ = dropped_ + from + at + step.text.size();
        break;
      }
      case StepKind::kMatches: {
        auto match = FindPattern(step.pattern, step.ignoreCase, window);
        if (!match) {
          Fail(step.line, Describe(step), LastLine(transcript_, from, end), end);
          return false;
        }
        cursor_ = dropped_ + from + match->position + match->length;
        break;
      }
      case StepKind::kLacks: {
        std::size_t at = window.find(step.text);
        if (at != std::string_view::npos) {
          Fail(step.line, Describe(step), LineAround(window, at), end);
          return false;
        }
        break;
      }
      case StepKind::kLacksMatch: {
        if (auto match = FindPattern(step.pattern, step.ignoreCase, window)) {
          Fail(step.line, Describe(step), LineAround(window, match->position), end);
          return false;
        }
        break;
      }
      case StepKind::kType:
      case StepKind::kKey:
        break;
    }
  }
  return true;
}

void WalkthroughConsole::Took(StepKind kind, std::size_t end, std::string_view prompt) {
  // The checks come first, so a missing text is reported rather than a wrong kind of input after
  // it. They leave next_ at the input step that was just taken.
  if (!Check(end)) throw ConsoleClosed{};
  const Step& step = test_.steps[next_];
  if (step.kind != kind) {
    Fail(step.line, Describe(step),
         kind == StepKind::kKey ? std::string("a pause for a key (write \"> (key)\")")
                                : "the prompt " + Quote(prompt),
         end);
    throw ConsoleClosed{};
  }
  // For ">3 wait" the first two takes only raise given_; the third moves next_ on and sets given_
  // back to 0.
  if (++given_ == step.times) {
    ++next_;
    given_ = 0;
  }
  // Past the echoed input as well, so that a later check cannot find its text in what was typed.
  cursor_ = dropped_ + transcript_.size();
}

std::string WalkthroughConsole::ReadLine(std::string_view prompt) {
  // Flushed first, so that the trimming and the report see all that was printed. The trimming has
  // to come before the read, because `end` below is an index into transcript_.
  plain_->Flush();
  KeepTail();
  progress_(transcript_, dropped_, InputLine());
  // The game's output up to the prompt is known once the prompt is shown;
  // the plain back end shows it, then the line it takes and a line end.
  std::string line;
  try {
    line = plain_->ReadLine(prompt);
  } catch (const ConsoleClosed&) {
    plain_->Flush();  // the walkthrough has no more input: the prompt and a line end
    // Leaves out the line end. The result is not needed: a failure is stored in failure_, and the
    // game stops either way.
    Check(transcript_.size() - 1);
    throw;
  }
  plain_->Flush();
  std::string echo;
  AppendVisibleBytes(echo, line);
  // For "Hall\n> look\n", 12 bytes, `end` is 12 - 4 - 1 = 7, just after "> ", and the prompt is
  // bytes 5 and 6. The echo is measured as shown, not as the raw line.
  const std::size_t end = transcript_.size() - echo.size() - 1;
  // The prompt as shown: the text printed on its line before the input.
  std::size_t lineStart = transcript_.rfind('\n', end == 0 ? 0 : end - 1);
  lineStart = lineStart == std::string::npos || end == 0 ? 0 : lineStart + 1;
  Took(StepKind::kType, end, std::string_view(transcript_).substr(lineStart, end - lineStart));
  return line;
}

void WalkthroughConsole::WaitForKey() {
  plain_->Flush();
  KeepTail();
  progress_(transcript_, dropped_, InputLine());
  try {
    plain_->WaitForKey();
  } catch (const ConsoleClosed&) {
    plain_->Flush();
    Check(transcript_.size());
    throw;
  }
  plain_->Flush();
  Took(StepKind::kKey, transcript_.size(), {});
}

void WalkthroughConsole::Finish() {
  // No other console call may follow, since they all go through plain_.
  plain_.reset();  // shows what it still holds, such as a status line
  KeepTail();
  progress_(transcript_, dropped_, test_.line);
  // Keeps the first failure; Check would otherwise try the failed step again on longer output.
  if (failure_) return;
  if (!Check(transcript_.size())) return;
  // With the checks passed, a step left over is an input the game never took, or took fewer than
  // its `times`.
  if (next_ < test_.steps.size()) {
    const Step& step = test_.steps[next_];
    Fail(step.line, Describe(step), "the end of the game", transcript_.size());
  }
}

}  // namespace korqun::walkthrough
