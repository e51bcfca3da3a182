// SIGINT, SIGTERM and SIGHUP only note the signal; the console notices it at
// its next output or wait for input (a blocking read is interrupted) and
// throws ConsoleClosed, so the program ends through its normal path with
// everything given back.
#pragma once

namespace korqun {

void InstallStopSignals();
// The number of the stop signal that came, or 0.
int StopSignal();
// Throws ConsoleClosed when a stop signal came.
void ThrowIfStopRequested();
// Throws ConsoleClosed: for the stop signal that came, else for the end of
// the input.
[[noreturn]] void CloseConsole();

}  // namespace korqun
