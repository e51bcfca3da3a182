/*
 * Chooses one of three consoles from the options, TERM, and whether both standard streams are
 * terminals. The plain checks come first, so a request for screen reader lines has no effect when
 * output is piped. Only the full screen returns a paging callback.
 */
#include "shell/console_factory.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "console/plain/plain_console.h"
#include "console/stop_signals.h"
#include "console/terminal/screen_reader_console.h"
#include "console/terminal/terminal_console.h"

namespace korqun {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool TerminalCanDraw() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

ChosenConsole CreateConsole(const ConsoleOptions& options) {
  InstallStopSignals();
  if (options.plain || !TerminalCanDraw() || !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return {std::make_unique<PlainConsole>(STDIN_FILENO, STDOUT_FILENO), false, {}};
  }
  if (options.screenReader) {
    return {std::make_unique<ScreenReaderConsole>(STDIN_FILENO, STDOUT_FILENO), true, {}};
  }
  // Inverse video is no colour: NO_COLOR only takes away the classic colours.
  bool classic = options.classicColours && !EnvironmentSet("NO_COLOR");
  auto terminal = std::make_unique<TerminalConsole>(
      STDIN_FILENO, STDOUT_FILENO, classic ? ColourScheme::kClassic : ColourScheme::kTerminal);
  // Taken before the move below, which leaves `terminal` null. The callback does not own the
  // console, so it must not be called once the returned console is destroyed.
  TerminalConsole* shown = terminal.get();
  return {std::move(terminal), true, [shown](bool on) { shown->SetPaging(on); }};
}

}  // namespace korqun
