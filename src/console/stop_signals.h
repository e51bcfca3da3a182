// SIGINT, SIGTERM and SIGHUP only set a flag; the console notices it at its
// next operation (a blocking read is interrupted) and throws ConsoleClosed, so
// the program ends through its normal path with everything given back.
#pragma once

namespace korqun {

void InstallStopSignals();
bool StopRequested();
// Throws ConsoleClosed when a stop was requested.
void ThrowIfStopRequested();

}  // namespace korqun
