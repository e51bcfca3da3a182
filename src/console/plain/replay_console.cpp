/*
 * Turns the lines of a record into inputs and hands them out one wait at a time. Each wait first
 * asks Replaying, which is true while inputs are left; then Take gives the next one. Once none is
 * left, Replaying calls the hand-over and the wait goes to the wrapped console.
 */
#include "console/plain/replay_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace korqun {
namespace {

constexpr std::size_t kLongestReplay = 64 * 1024 * 1024;

}  // namespace

std::vector<ReplayInput> ParseReplay(std::string_view text) {
  std::vector<ReplayInput> inputs;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with('>')) continue;
    line.remove_prefix(1);
    std::size_t times = 1;
    if (!line.empty() && line.front() >= '0' && line.front() <= '9') {
      auto [after, error] = std::from_chars(line.data(), line.data() + line.size(), times);
      if (error != std::errc() || times == 0 || times > kMostReplayRepeats) continue;
      line.remove_prefix(static_cast<std::size_t>(after - line.data()));
    }
    if (!line.empty() && line.front() != ' ') continue;  // no input of the form
    // Just one blank belongs to the form: ">  two" gives " two".
    if (!line.empty()) line.remove_prefix(1);
    const bool key = line == "(key)";
    inputs.push_back({key, key ? std::string() : std::string(line), times});
  }
  return inputs;
}

int ReadReplay(const std::string& path, std::vector<ReplayInput>& inputs) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string text;
  int error = 0;
  for (;;) {
    char buffer[64 * 1024];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kLongestReplay) {
      error = EFBIG;
      break;
    }
  }
  ::close(fd);
  // After an error the caller's inputs stay as they were.
  if (error == 0) inputs = ParseReplay(text);
  return error;
}

bool ReplayConsole::Replaying() {
  if (next_ < inputs_.size()) return true;
  if (handOver_) {
    // Moved out and cleared before the call, so that no later wait, nor one made from within it,
    // calls it again.
    std::function<void()> handOver = std::move(handOver_);
    handOver_ = nullptr;
    handOver();
  }
  return false;
}

// Needs an input left, as Replaying tells. With times 2 the first call counts given_ to 1 and
// returns a copy; the second reaches 2, sets given_ back to 0, steps next_ on and moves the line
// out.
ReplayInput ReplayConsole::Take() {
  ReplayInput& input = inputs_[next_];
  if (++given_ < input.times) return input;
  given_ = 0;
  ++next_;
  return std::move(input);
}

std::string ReplayConsole::ReadLine(std::string_view prompt) {
  if (!Replaying()) return Wrapped().ReadLine(prompt);
  std::string line = Take().line;
  Wrapped().Print(prompt);
  Wrapped().PrintLine(line);
  return line;
}

void ReplayConsole::WaitForKey() {
  if (!Replaying()) {
    Wrapped().WaitForKey();
    return;
  }
  Take();
}

}  // namespace korqun
