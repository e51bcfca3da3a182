#include "console/terminal/device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/console.h"
#include "console/stop_signals.h"
#include "console/terminal/signals.h"

namespace korqun {
namespace {

// Long enough for an escape sequence split by a slow link, short enough that
// a lone Escape feels immediate.
constexpr int kInterByteTimeoutMs = 100;
// What a wait sets aside of a paste at most; a paste that goes on past it
// while a wait shows loses the rest.
constexpr std::size_t kMostHeldBytes = 1024 * 1024;
constexpr std::string_view kPasteStartMark = "\x1b[200~";

}  // namespace

TerminalDevice::TerminalDevice(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), output_(outputFd) {
  haveSaved_ = ::tcgetattr(inputFd_, &saved_) == 0;
}

void TerminalDevice::EnterKeyMode() {
  if (!haveSaved_) return;
  termios modes = saved_;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  while (::tcsetattr(inputFd_, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
  keyMode_ = true;
  Write(kPasteMarksOn);
}

void TerminalDevice::LeaveKeyMode() {
  if (!haveSaved_ || !keyMode_) return;
  Write(kPasteMarksOff);
  while (::tcsetattr(inputFd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
  keyMode_ = false;
}

void TerminalDevice::Write(std::string_view bytes) {
  if (outputFd_ < 0) return;
  int error = 0;
  // Hung up: nothing more can be shown. Stopped: the program is ending, and
  // what gives the terminal back still gets the chance of its own write.
  if (output_.Write(bytes, error) == WriteEnd::kFailed) outputFd_ = -1;
}

// The paste marks are taken here and never handed on. A read for a line
// first puts back what reads for an answer set aside: it came before
// everything still to be taken, and it begins with a start mark, so that
// the marks after it pair up as they came.
bool TerminalDevice::TakeBufferedKey(bool moreMayCome, KeyUse use, Key& key) {
  if (use == KeyUse::kLine && !held_.empty()) {
    pending_.replace(0, pendingPos_, held_);
    pendingPos_ = 0;
    held_.clear();
    inPaste_ = false;
  }
  while (pendingPos_ < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(pendingPos_);
    const std::size_t used = DecodeKey(rest, moreMayCome, key);
    if (used == 0) return false;
    pendingPos_ += used;
    const bool mark = key.kind == KeyKind::kPasteStart || key.kind == KeyKind::kPasteEnd;
    const bool pasted = inPaste_ || key.kind == KeyKind::kPasteStart;
    if (key.kind == KeyKind::kPasteStart) inPaste_ = true;
    if (key.kind == KeyKind::kPasteEnd) inPaste_ = false;
    if (use == KeyUse::kAnswer && pasted) Hold(rest.substr(0, used), mark);
    if (!mark && !(use == KeyUse::kAnswer && pasted)) return true;
  }
  return false;
}

void TerminalDevice::Hold(std::string_view bytes, bool mark) {
  if (held_.empty() && bytes != kPasteStartMark) held_ = kPasteStartMark;
  if (mark || held_.size() + bytes.size() <= kMostHeldBytes) held_.append(bytes);
}

void TerminalDevice::SkipArrivedText() {
  while (pendingPos_ < pending_.size()) {
    auto byte = static_cast<unsigned char>(pending_[pendingPos_]);
    if (byte < 0x20 || byte == 0x7F) return;
    ++pendingPos_;
  }
}

// Throws at the end of the input.
TerminalDevice::FillResult TerminalDevice::Fill(int timeoutMs) {
  sigset_t wake = WakeSignals();
  sigset_t outside;
  // The flags are checked with the signals held back and released only inside
  // ppoll, so a signal cannot slip in between the check and the wait.
  sigprocmask(SIG_BLOCK, &wake, &outside);
  if (StopSignal() != 0 || TerminalSignalPending()) {
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    return FillResult::kSignal;
  }
  pollfd entry{inputFd_, POLLIN, 0};
  timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int ready = ::ppoll(&entry, 1, timeoutMs < 0 ? nullptr : &timeout, &outside);
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  if (ready == 0) return FillResult::kTimeout;
  if (ready < 0) {
    if (errno == EINTR) return FillResult::kSignal;
    CloseConsole();
  }
  char buffer[4096];
  ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.erase(0, pendingPos_);
    pendingPos_ = 0;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return FillResult::kRead;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return FillResult::kSignal;
  CloseConsole();  // end of the input or a hang-up
}

std::optional<InputEvent> TerminalDevice::TakeSignalEvent() {
  if (TakeSuspendRequest()) return InputEvent::kSuspend;
  if (TakeContinued()) return InputEvent::kContinued;
  if (TakeResized()) return InputEvent::kResized;
  return std::nullopt;
}

InputEvent TerminalDevice::Next(Key& key, KeyUse use) {
  for (;;) {
    ThrowIfStopRequested();
    if (std::optional<InputEvent> event = TakeSignalEvent()) return *event;
    if (TakeBufferedKey(true, use, key)) return InputEvent::kKey;
    bool partial = pendingPos_ < pending_.size();
    // Nothing more came in time: the bytes are taken as they stand.
    if (Fill(partial ? kInterByteTimeoutMs : -1) == FillResult::kTimeout && partial &&
        TakeBufferedKey(false, use, key)) {
      return InputEvent::kKey;
    }
  }
}

void TerminalDevice::Suspend() {
  bool wasInKeyMode = keyMode_;
  LeaveKeyMode();
  // The rest of the job stopped at once; when it was continued before this
  // process got here, stopping now would leave it stopped for good.
  if (!TakeContinued()) ::raise(SIGSTOP);
  TakeContinued();
  TakeSuspendRequest();
  if (wasInKeyMode) EnterKeyMode();
}

bool TerminalSize(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

}  // namespace korqun
