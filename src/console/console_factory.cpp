/*
 * Settles the back end by two tests in turn: whether both standard streams are terminals, then
 * whether the output passes the size test. The stop signals are installed ahead of both, so each
 * console returned here runs with them in place.
 */
#include "console/console_factory.h"

#include <unistd.h>

#include <string>

#include "console/plain_console.h"
#include "console/stop_signals.h"
#include "console/terminal_console.h"
#include "console/terminal_device.h"
#include "console/terminal_lines_console.h"

namespace korqun {

std::unique_ptr<Console> CreateConsole() {
  InstallStopSignals();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return std::make_unique<PlainConsole>(STDIN_FILENO, STDOUT_FILENO);
  }
  int rows = 0;
  int columns = 0;
  if (TerminalHasSize(STDOUT_FILENO, kScreenRows, kScreenColumns, &rows, &columns)) {
    return std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO);
  }
  // Columns come first, as in the wanted 80x25: 20 rows of 60 columns read "60x20".
  std::string size =
      rows > 0 ? std::to_string(columns) + "x" + std::to_string(rows) : std::string("unknown");
  std::string notice = "Kor-QUN wants a terminal of " + std::to_string(kScreenColumns) + "x" +
                       std::to_string(kScreenRows) + "; this one is " + size +
                       ". Showing the game as plain lines.\n";
  ssize_t ignored = ::write(STDOUT_FILENO, notice.data(), notice.size());
  (void)ignored;
  return std::make_unique<TerminalLinesConsole>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace korqun
