#include "console/plain/input_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korqun {
namespace {

constexpr std::string_view kHead =
    "# What was typed in a game of Kor-QUN: korqun --replay FILE plays it again,\n"
    "# and korqun-test FILE plays it as a test.\n"
    "* recorded\n";

}  // namespace

int OpenRecord(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
}

std::string RecordedLine(std::string_view typed) {
  std::string line = typed.empty() ? ">" : "> " + std::string(typed);
  line += '\n';
  return line;
}

RecordingConsole::RecordingConsole(std::unique_ptr<Console> console, int fd, int& writeError)
    : ForwardingConsole(std::move(console)), fd_(fd), output_(fd), writeError_(writeError) {
  Write(kHead);
}

RecordingConsole::~RecordingConsole() {
  if (::close(fd_) != 0 && errno != EINTR && writing_ && writeError_ == 0) writeError_ = errno;
}

void RecordingConsole::Write(std::string_view bytes) {
  if (!writing_) return;
  int error = 0;
  WriteEnd end = output_.Write(bytes, error);
  if (end == WriteEnd::kWritten) return;
  writing_ = false;
  if (end == WriteEnd::kFailed && writeError_ == 0) writeError_ = error;
}

std::string RecordingConsole::ReadLine(std::string_view prompt) {
  std::string line = Wrapped().ReadLine(prompt);
  Write(RecordedLine(line));
  ThrowIfStopRequested();
  return line;
}

void RecordingConsole::WaitForKey() {
  Wrapped().WaitForKey();
  Write("> (key)\n");
  ThrowIfStopRequested();
}

}  // namespace korqun
