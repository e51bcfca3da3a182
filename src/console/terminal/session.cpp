/*
 * Holds the terminal for a console: key mode on, a shutdown hook set for exit, and a restore
 * sequence published for a crash. Release goes before GiveBack and returns true once per Take, so
 * a repeated shutdown stops there.
 */
#include "console/terminal/session.h"

#include <string>

#include "console/terminal/signals.h"

namespace korqun {

void TerminalSession::Take(void (*shutdown)(void*), void* owner) {
  InstallTerminalSignals();
  device_.EnterKeyMode();
  SetShutdownAtExit(shutdown, owner);
  held_ = true;
  // Nothing is drawn yet: a crash now only needs the modes back.
  PublishRestore({});
}

bool TerminalSession::Release() {
  if (!held_) return false;
  held_ = false;
  SetShutdownAtExit(nullptr, nullptr);
  return true;
}

void TerminalSession::GiveBack(std::string_view last) {
  device_.Write(last);
  device_.LeaveKeyMode();
  WithdrawCrashRestore();
}

void TerminalSession::PublishRestore(std::string_view sequence) {
  std::string restore(kPasteMarksOff);
  restore += sequence;
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), restore);
}

// Leaves the crash restore withdrawn until the owner calls PublishRestore again.
void TerminalSession::Suspend(std::string_view last) {
  device_.Write(last);
  WithdrawCrashRestore();
  device_.Suspend();
}

}  // namespace korqun
