#include "console/stop_signals.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>

#include "console/console.h"

namespace korqun {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
}

enum class Readiness { kReady, kStopped };

// Waits until fd is ready for events (or has an error that the next call on
// it reports). The flag is checked with the stop signals held back, and they
// are let in only inside ppoll, so one that comes between the check and the
// wait still ends the wait. After a stop signal, with atOnceAfterStop, fd is
// only asked whether it is ready now.
Readiness AwaitFile(int fd, short events, bool atOnceAfterStop) {
  const sigset_t stops = StopSignalSet();
  for (;;) {
    sigset_t outside;
    sigprocmask(SIG_BLOCK, &stops, &outside);
    const bool stopped = stopSignal != 0;
    if (stopped && !atOnceAfterStop) {
      sigprocmask(SIG_SETMASK, &outside, nullptr);
      return Readiness::kStopped;
    }
    pollfd entry{fd, events, 0};
    const timespec now{0, 0};
    int ready = ::ppoll(&entry, 1, stopped ? &now : nullptr, &outside);
    int error = errno;
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    if (ready > 0) return Readiness::kReady;
    if (ready == 0) return Readiness::kStopped;
    if (error != EINTR) return Readiness::kReady;  // the call on fd tells what is wrong
  }
}

bool AwaitWritable(int fd) {
  return AwaitFile(fd, POLLOUT, true) == Readiness::kReady;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns EINTR
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

int StopSignal() {
  return stopSignal;
}

void ThrowIfStopRequested() {
  if (stopSignal != 0) CloseConsole();
}

void CloseConsole() {
  throw ConsoleClosed{stopSignal};
}

bool WaitForInput(int fd) {
  return AwaitFile(fd, POLLIN, false) == Readiness::kReady;
}

StoppableOutput::StoppableOutput(int fd) : fd_(fd) {
  struct stat info {};
  bool known = fd >= 0 && ::fstat(fd, &info) == 0;
  // A pipe takes PIPE_BUF bytes without waiting whenever it takes any, so a
  // stop signal that comes after a wait is seen before the next piece. Other
  // files may wait inside the write, which a stop signal interrupts (one that
  // comes just before the write is seen when the write ends). A regular file
  // or a disk never makes a write wait.
  const bool isPipe = known && S_ISFIFO(info.st_mode);
  const bool mayWait = !known || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
  waits_ = WriteWaits{AwaitWritable, mayWait, isPipe ? std::size_t{PIPE_BUF} : 0};
}

WriteEnd StoppableOutput::Write(std::string_view bytes, int& error) {
  return WriteAll(fd_, bytes, error, waits_);
}

}  // namespace korqun
