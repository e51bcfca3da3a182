/*
 * Turns signals into flags that the main flow polls and clears, and gives the terminal back when
 * the process crashes or exits. The crash handler works from what was published beforehand: an
 * output descriptor, saved modes and a short byte sequence. Publishing fills the slot not in use
 * and then switches to it, so the order of the stores matters.
 */
#include "console/terminal/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/stop_signals.h"

namespace korqun {
namespace {

volatile std::sig_atomic_t suspendRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

// SIGQUIT is handled like a crash, so quitting from the keyboard restores the terminal too.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

struct CrashRestore {
  char bytes[128];
  std::size_t size;
};

// Two slots so a crash during a publication still finds a whole one.
CrashRestore crashSlots[2];
std::atomic<int> crashSlot{-1};
std::atomic<int> crashFd{-1};
termios crashModes;

void (*exitShutdown)(void*) = nullptr;
void* exitShutdownOwner = nullptr;

extern "C" void RunExitShutdown() {
  if (exitShutdown != nullptr) exitShutdown(exitShutdownOwner);
}

extern "C" void OnSuspend(int) {
  suspendRequested = 1;
}
extern "C" void OnContinue(int) {
  continued = 1;
}
extern "C" void OnResize(int) {
  resized = 1;
}

// Does nothing to the terminal unless both a slot and a descriptor are published. Default handling
// is set before the raise, so the process ends by the same signal.
extern "C" void OnCrash(int signal) {
  int slot = crashSlot.load();
  int fd = crashFd.load();
  if (slot >= 0 && fd >= 0) {
    const CrashRestore& restore = crashSlots[slot];
    ssize_t ignored = ::write(fd, restore.bytes, restore.size);
    (void)ignored;
    ::tcsetattr(fd, TCSANOW, &crashModes);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallTerminalSignals() {
  struct sigaction current {};
  // A shell without job control ignores SIGTSTP for us; keep it that way.
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    // Without SA_RESTART a blocking read is interrupted, and the flag gets noticed.
    Install(SIGTSTP, OnSuspend, 0);
  }
  Install(SIGCONT, OnContinue, 0);
  Install(SIGWINCH, OnResize, 0);
  // SA_RESETHAND makes a second crash inside the handler fatal; SA_NODEFER lets its raise act at
  // once.
  for (int signal : kCrashSignals) Install(signal, OnCrash, SA_RESETHAND | SA_NODEFER);
}

namespace {

// Signals that came several times since the last take count as one.
bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

bool TerminalSignalPending() {
  return suspendRequested != 0 || continued != 0 || resized != 0;
}

bool TakeSuspendRequest() {
  return Take(suspendRequested);
}
bool TakeContinued() {
  return Take(continued);
}
bool TakeResized() {
  return Take(resized);
}

sigset_t WakeSignals() {
  sigset_t set = StopSignalSet();
  for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, signal);
  return set;
}

void PublishCrashRestore(int fd, const termios& modes, std::string_view sequence) {
  int slot = crashSlot.load() == 0 ? 1 : 0;
  std::size_t size = std::min(sequence.size(), sizeof crashSlots[slot].bytes);
  std::memcpy(crashSlots[slot].bytes, sequence.data(), size);
  crashSlots[slot].size = size;
  // Modes have no second slot, so they are written just while no descriptor is published.
  if (crashFd.load() < 0) crashModes = modes;
  crashFd.store(fd);
  crashSlot.store(slot);
}

void WithdrawCrashRestore() {
  crashFd.store(-1);
  crashSlot.store(-1);
}

void SetShutdownAtExit(void (*shutdown)(void*), void* owner) {
  static bool registered = false;
  // Registers once, and tries again later if atexit failed; further calls swap the pointers.
  if (!registered) registered = std::atexit(RunExitShutdown) == 0;
  exitShutdown = shutdown;
  exitShutdownOwner = owner;
}

}  // namespace korqun
