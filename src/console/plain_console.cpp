/*
 * Turns screen operations into one ordered stream of text, and key waits into whole input lines.
 * Shown text gathers in output_ and leaves when a chunk is full, before more input is read, and on
 * destruction. Status text for row 1 is composed in statusRow_ instead, and comes out as a single
 * line once a later operation shows that its drawing is over. Row and column are only counted, to
 * answer CursorRow and to tell status text from window text.
 */
#include "console/plain_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/stop_signals.h"
#include "console/terminal_text.h"
#include "console/visible_text.h"

namespace korqun {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

PlainConsole::PlainConsole(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), terminalOutput_(::isatty(outputFd) == 1) {}

PlainConsole::PlainConsole(std::string input, std::string* transcript)
    : transcript_(transcript), inputEnded_(true), input_(std::move(input)) {}

PlainConsole::~PlainConsole() {
  try {
    EmitStatusRowIfDrawn();
    Flush();
  } catch (const ConsoleClosed&) {
  }
}

// With neither a transcript nor an open descriptor the text is simply dropped, so callers need not
// check.
void PlainConsole::Flush() {
  if (output_.empty()) return;
  if (transcript_ != nullptr) {
    transcript_->append(output_);
  } else if (outputFd_ >= 0) {
    std::string_view rest = output_;
    while (!rest.empty()) {
      ssize_t n = ::write(outputFd_, rest.data(), rest.size());
      if (n < 0) {
        // An interrupted write is tried again with the same rest, unless a stop was requested:
        // then the output is given up like one that failed.
        if (errno == EINTR && !StopRequested()) continue;
        output_.clear();
        outputFd_ = -1;  // the reader has gone: nothing more can be shown
        break;
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  output_.clear();
}

void PlainConsole::Emit(std::string_view bytes) {
  output_.append(bytes);
  if (output_.size() >= kChunk) Flush();
}

void PlainConsole::EmitStatusRowIfDrawn() {
  if (!statusDrawn_) return;
  // Only the flag is reset; statusRow_ keeps its text, so a later drawing that changes a few
  // columns still shows the whole row.
  statusDrawn_ = false;
  std::string line = statusRow_;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  EmitText(line);
  Emit("\n");
}

void PlainConsole::EmitText(std::string_view text) {
  if (!terminalOutput_) {
    Emit(text);
    return;
  }
  // A terminal may act on 8-bit control codes: show such text as the
  // terminal back end does (UTF-8, else code page 437 glyphs).
  std::string shown;
  for (const Glyph& glyph : VisibleGlyphs(text)) shown += glyph.text;
  Emit(shown);
}

void PlainConsole::ClearWindow() {
  ThrowIfStopRequested();
  row_ = windowTop_;
  column_ = 1;
}

void PlainConsole::SetWindow(int top, int bottom) {
  ThrowIfStopRequested();
  top = std::clamp(top, 1, kScreenRows);
  // Uses the clamped top as its lower bound, so the window keeps at least one row: 30 to 40
  // becomes 25 to 25.
  bottom = std::clamp(bottom, top, kScreenRows);
  if (top > 1) EmitStatusRowIfDrawn();
  if (top == 1) statusRow_.assign(kScreenColumns, ' ');
  windowTop_ = top;
  windowBottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void PlainConsole::SetColours(Colour foreground, Colour background) {
  // This colour pair is what marks status text; Print and PrintLine also require the cursor to be
  // on row 1.
  statusColours_ = foreground == Colour::kBlack && background == Colour::kLightGrey;
}

void PlainConsole::MoveCursor(int row, int column) {
  ThrowIfStopRequested();
  row_ = std::clamp(row, windowTop_, windowBottom_);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void PlainConsole::AdvanceRows(std::string_view text) {
  // Only the row matters to the core (SCORE puts the cursor back on its row).
  // Each full screen line moves on one row, as far as the window's bottom.
  std::size_t columns = static_cast<std::size_t>(column_ - 1) + text.size();
  // From column 71, 20 bytes give 70 + 20 = 90: one row down, column 11.
  std::size_t rows = columns / kScreenColumns;
  column_ = static_cast<int>(columns % kScreenColumns) + 1;
  row_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(row_) + rows,
                                                static_cast<std::size_t>(windowBottom_)));
}

void PlainConsole::Print(std::string_view text) {
  ThrowIfStopRequested();
  std::string visible;
  AppendVisibleBytes(visible, text);
  if (row_ == 1 && statusColours_) {
    // The status line is composed like the screen's row 1 and shown as one
    // line once its drawing is over.
    if (statusRow_.size() < kScreenColumns) statusRow_.resize(kScreenColumns, ' ');
    for (char c : visible) {
      // column_ runs on past the edge, so the excess is dropped, not wrapped: of 5 bytes from
      // column 78, three are kept.
      if (column_ <= kScreenColumns) statusRow_[static_cast<std::size_t>(column_ - 1)] = c;
      ++column_;
    }
    statusDrawn_ = true;
    return;
  }
  // Window text ends a status drawing, and the finished row must come out before it.
  EmitStatusRowIfDrawn();
  EmitText(visible);
  AdvanceRows(visible);
}

void PlainConsole::PrintLine(std::string_view text) {
  Print(text);
  // No line end is emitted here, since EmitStatusRowIfDrawn adds the one that closes the row.
  if (row_ == 1 && statusColours_) {
    column_ = 1;
    row_ = std::min(2, windowBottom_);
    return;
  }
  Emit("\n");
  column_ = 1;
  row_ = std::min(row_ + 1, windowBottom_);
}

bool PlainConsole::FillInput() {
  if (inputEnded_) return false;
  Flush();  // whoever feeds the input may wait for the prompt
  // Drops the lines already taken, which shifts what is left to the front; NextInputLine corrects
  // its search position for this.
  input_.erase(0, inputPos_);
  inputPos_ = 0;
  const std::size_t kept = input_.size();
  input_.resize(kept + kChunk);
  for (;;) {
    ThrowIfStopRequested();
    ssize_t n = ::read(inputFd_, input_.data() + kept, kChunk);
    if (n > 0) {
      input_.resize(kept + static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    input_.resize(kept);
    inputEnded_ = true;
    return false;
  }
}

bool PlainConsole::NextInputLine(std::string& line) {
  std::size_t searchFrom = inputPos_;
  for (;;) {
    std::size_t end = input_.find('\n', searchFrom);
    if (end != std::string::npos) {
      line.assign(input_, inputPos_, end - inputPos_);
      inputPos_ = end + 1;
      break;
    }
    searchFrom = input_.size();
    std::size_t consumed = inputPos_;
    if (!FillInput()) {
      if (inputPos_ >= input_.size()) return false;
      line.assign(input_, inputPos_, std::string::npos);  // last line without a line end
      inputPos_ = input_.size();
      break;
    }
    // Continues at the first new byte: with 10 bytes held and 4 consumed, 10 - 4 = 6.
    searchFrom -= consumed;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string PlainConsole::ReadLine(std::string_view prompt) {
  EmitStatusRowIfDrawn();
  Print(prompt);
  std::string line;
  if (!NextInputLine(line)) {
    // Closes the line that the prompt left open.
    Emit("\n");
    Flush();
    throw ConsoleClosed{};
  }
  PrintLine(line);
  return line;
}

void PlainConsole::WaitForKey() {
  EmitStatusRowIfDrawn();
  std::string line;
  if (!NextInputLine(line)) {
    Flush();
    throw ConsoleClosed{};
  }
}

}  // namespace korqun
