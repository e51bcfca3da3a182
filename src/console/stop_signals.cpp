#include "console/stop_signals.h"

#include <csignal>

#include "console/console.h"

namespace korqun {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns EINTR
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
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

}  // namespace korqun
