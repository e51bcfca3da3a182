// SIGINT, SIGTERM and SIGHUP only note the signal; the console notices it at
// its next output or wait for input (a blocking read or write is interrupted)
// and throws ConsoleClosed, so the program ends through its normal path with
// everything given back. A wait on a pipe, a terminal or a socket that nobody
// empties or fills is ended by a stop signal too (WaitForInput,
// StoppableOutput).
#pragma once

#include <signal.h>

#include <string_view>

#include "console/write_all.h"

namespace korqun {

void InstallStopSignals();
// SIGINT, SIGTERM and SIGHUP as a set, for the waits that they end.
sigset_t StopSignalSet();
// The number of the stop signal that came, or 0.
int StopSignal();
// Throws ConsoleClosed when a stop signal came.
void ThrowIfStopRequested();
// Throws ConsoleClosed: for the stop signal that came, else for the end of
// the input.
[[noreturn]] void CloseConsole();

// Waits until fd can be read without waiting (input, its end or an error has
// come). False when a stop signal came first, also one that came just before.
bool WaitForInput(int fd);

// Writes to a file descriptor through WriteAll; a stop signal ends any wait
// for the file to take more. After a stop signal, it writes only what the
// file takes at once.
class StoppableOutput {
 public:
  explicit StoppableOutput(int fd);

  // Writes all of bytes, or ends with kStopped (a stop signal came while the
  // file took no more) or kFailed (the errno value in error). Part of bytes
  // may have been written then.
  WriteEnd Write(std::string_view bytes, int& error);

 private:
  int fd_;
  WriteWaits waits_;
};

}  // namespace korqun
