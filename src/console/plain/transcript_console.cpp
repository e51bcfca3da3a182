#include "console/plain/transcript_console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/write_all.h"

namespace korqun {
namespace {

// As much of a line as is kept before it is written, as the plain back end
// keeps.
constexpr std::size_t kChunk = 64 * 1024;
// What is held for a file given later: the start of a run (its banner and
// start prompt) needs far less.
constexpr std::size_t kMostHeld = 1024 * 1024;

}  // namespace

int OpenTranscript(const std::string& path, int& fd) {
  // Read and write, to see how an earlier run ended; write only, if that is all it allows.
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    // A blank line between runs, also after a run that was cut off mid-line.
    char last = '\n';
    if (::pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
    std::string_view gap = last == '\n' ? "\n" : "\n\n";
    int error = 0;
    if (WriteAll(fd, gap, error) != WriteEnd::kWritten) {
      ::close(fd);
      return error;
    }
  }
  return 0;
}

TranscriptConsole::TranscriptConsole(std::unique_ptr<Console> console, int fd, int& writeError)
    : TranscribingConsole(std::move(console)), fd_(fd), output_(fd), writeError_(writeError) {}

TranscriptConsole::~TranscriptConsole() {
  Write(Text());
  if (fd_ < 0) return;
  if (::close(fd_) != 0 && errno != EINTR && writing_ && writeError_ == 0) writeError_ = errno;
}

void TranscriptConsole::Begin(int fd) {
  if (fd_ >= 0) return;
  fd_ = fd;
  output_ = StoppableOutput(fd);
  std::string held = std::move(held_);
  held_.clear();
  Write(held);
}

// A full disk loses the rest of the transcript, not the game.
void TranscriptConsole::Write(std::string_view bytes) {
  if (!writing_) return;
  if (fd_ < 0) {
    held_.append(bytes);
    if (held_.size() > kMostHeld) {
      writing_ = false;  // a transcript with a gap is none
      held_ = std::string();
    }
    return;
  }
  int error = 0;
  WriteEnd end = output_.Write(bytes, error);
  if (end == WriteEnd::kWritten) return;
  writing_ = false;
  if (end == WriteEnd::kFailed && writeError_ == 0) writeError_ = error;
}

// Whole lines as soon as they are complete, all that stands before a wait,
// and a long line in pieces.
void TranscriptConsole::Transcribed(TextPoint point) {
  switch (point) {
    case TextPoint::kLineEnded:
      WriteWholeLines();
      break;
    case TextPoint::kPrinted:
      if (Text().size() >= kChunk) WriteAll();
      break;
    case TextPoint::kBeforeWait:
      WriteAll();
      break;
  }
}

// Both end the run when a stop signal came, also one that ended a write.
void TranscriptConsole::WriteWholeLines() {
  std::string& text = Text();
  std::size_t end = text.rfind('\n');
  if (end != std::string::npos) {
    Write(std::string_view(text).substr(0, end + 1));
    text.erase(0, end + 1);
  }
  ThrowIfStopRequested();
}

void TranscriptConsole::WriteAll() {
  Write(Text());
  Text().clear();
  ThrowIfStopRequested();
}

}  // namespace korqun
