#include "console/console_factory.h"

#include <unistd.h>

#include "console/plain_console.h"
#include "console/stop_signals.h"

namespace korqun {

std::unique_ptr<Console> CreateConsole() {
  InstallStopSignals();
  return std::make_unique<PlainConsole>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace korqun
