// Smart or plain, chosen once at start-up: a terminal gets the terminal back
// end (the full screen, or lines for a screen reader), anything else gets
// plain lines.
#pragma once

#include <functional>
#include <memory>

#include "console/console.h"

namespace korqun {

struct ConsoleOptions {
  bool plain = false;           // plain lines even in a terminal
  bool classicColours = false;  // grey on black, unless NO_COLOR is set
  bool screenReader = false;    // a terminal's lines for a screen reader
};

struct ChosenConsole {
  std::unique_ptr<Console> console;
  // A player at a terminal, on the full screen or in the screen reader's
  // lines: the run keeps its game and its transcript.
  bool terminal = false;
  // The full screen's paging ([MORE]) turned off and on
  // (TerminalConsole::SetPaging); empty where nothing pages.
  std::function<void(bool on)> paging;
};

// The plain back end when standard input or output is not a terminal, when
// TERM is unset or "dumb", or when asked for; else the terminal back end, in
// its screen reader's lines when asked for.
ChosenConsole CreateConsole(const ConsoleOptions& options);

}  // namespace korqun
