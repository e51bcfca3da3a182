// The signals the terminal back end cares about beyond console/stop_signals.h. Their
// handlers only set flags that the console reads in its main flow, except on
// a crash: then the handler writes the last published restore sequence and
// the saved terminal modes with async-signal-safe calls and dies of the same
// signal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace korqun {

void InstallTerminalSignals();

// Taken once each: true when the signal came since the last call.
bool TakeSuspendRequest();  // SIGTSTP (Ctrl-Z)
bool TakeContinued();       // SIGCONT
bool TakeResized();         // SIGWINCH

// Whether any of the three came and has not been taken yet.
bool TerminalSignalPending();

// The signals whose flags a blocking read must wake up for.
sigset_t WakeSignals();

// What the crash handler gives back. PublishCrashRestore may be called often;
// a crash in the middle of it finds one whole sequence.
void PublishCrashRestore(int fd, const termios& modes, std::string_view sequence);
void WithdrawCrashRestore();

// Has exit() call shutdown(owner) when the program ends without unwinding to
// the console's destructor; a null shutdown clears it.
void SetShutdownAtExit(void (*shutdown)(void*), void* owner);

}  // namespace korqun
