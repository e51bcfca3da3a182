#include "console/plain/plain_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/stop_signals.h"

namespace korqun {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

PlainConsole::PlainConsole(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      output_(outputFd),
      echoTyped_(::isatty(inputFd) != 1),
      // The output is a terminal and the input is not (a script played to a
      // screen): show 8-bit text as the terminal back end does.
      writer_(::isatty(outputFd) == 1) {}

PlainConsole::PlainConsole(std::string input, std::string* transcript)
    : transcript_(transcript), inputEnded_(true), input_(std::move(input)) {}

PlainConsole::~PlainConsole() {
  Flush();
}

void PlainConsole::Flush() {
  std::string& output = writer_.Text();
  if (output.empty()) return;
  if (transcript_ != nullptr) {
    transcript_->append(output);
  } else if (outputFd_ >= 0) {
    // The reader has gone, or a stop signal ended the wait for it: nothing
    // more can be shown.
    int error = 0;
    if (output_.Write(output, error) != WriteEnd::kWritten) outputFd_ = -1;
  }
  output.clear();
}

// Long output ends at a stop signal even when no input is read.
void PlainConsole::Printed() {
  ThrowIfStopRequested();
  if (writer_.Text().size() >= kChunk) Flush();
}

void PlainConsole::Print(std::string_view text) {
  writer_.Print(text);
  Printed();
}

void PlainConsole::PrintLine(std::string_view text) {
  writer_.PrintLine(text);
  Printed();
}

bool PlainConsole::FillInput() {
  if (inputEnded_) return false;
  Flush();  // whoever feeds the input may wait for the prompt
  input_.erase(0, inputPos_);
  inputPos_ = 0;
  const std::size_t kept = input_.size();
  input_.resize(kept + kChunk);
  for (;;) {
    if (!WaitForInput(inputFd_)) CloseConsole();
    ssize_t n = ::read(inputFd_, input_.data() + kept, kChunk);
    if (n > 0) {
      input_.resize(kept + static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    input_.resize(kept);
    inputEnded_ = true;
    return false;
  }
}

// The next input line, without its LF and a CR right before it. A line
// longer than kLongestTypedLine keeps that many bytes; the rest of it is read
// and passed over, so that no input makes the console hold more.
bool PlainConsole::NextInputLine(std::string& line) {
  line.clear();
  std::size_t length = 0;  // the line's bytes so far, kept or passed over
  char last = 0;           // its last byte so far
  for (;;) {
    if (inputPos_ >= input_.size() && !FillInput()) {
      if (length == 0) return false;
      break;  // the last line, without a line end
    }
    const std::size_t end = input_.find('\n', inputPos_);
    const std::size_t stop = end == std::string::npos ? input_.size() : end;
    const std::size_t count = stop - inputPos_;
    // One byte more than is handed back: it may be the CR of the line end.
    const std::size_t room = kLongestTypedLine + 1 - std::min(line.size(), kLongestTypedLine + 1);
    line.append(input_, inputPos_, std::min(count, room));
    if (count > 0) last = input_[stop - 1];
    length += count;
    inputPos_ = stop;
    if (end != std::string::npos) {
      ++inputPos_;
      break;
    }
  }
  if (last == '\r' && length > 0) --length;
  line.resize(std::min({line.size(), length, kLongestTypedLine}));
  return true;
}

std::string PlainConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  std::string line;
  if (!NextInputLine(line)) {
    writer_.EndShownLine();
    Flush();
    CloseConsole();
  }
  if (echoTyped_) {
    PrintLine(line);
  } else {
    writer_.PassLine(line);
  }
  return line;
}

void PlainConsole::WaitForKey() {
  std::string line;
  if (!NextInputLine(line)) {
    Flush();
    CloseConsole();
  }
}

}  // namespace korqun
