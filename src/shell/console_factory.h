// Smart or plain, chosen once at start-up: a terminal gets the terminal back
// end, anything else gets plain lines.
#pragma once

#include <functional>
#include <memory>

#include "console/console.h"

namespace korqun {

struct ConsoleOptions {
  bool plain = false;           // plain lines even in a terminal
  bool classicColours = false;  // grey on black, unless NO_COLOR is set
};

struct ChosenConsole {
  std::unique_ptr<Console> console;
  // The terminal back end's paging ([MORE]) turned off and on
  // (TerminalConsole::SetPaging); empty for the plain back end.
  std::function<void(bool on)> paging;
};

// The plain back end when standard input or output is not a terminal, when
// TERM is unset or "dumb", or when asked for; the terminal back end otherwise.
ChosenConsole CreateConsole(const ConsoleOptions& options);

}  // namespace korqun
