// The interpreter as a library: everything but the wiring of main.
#pragma once

#include "console/console.h"
#include "gamefiles/file_system.h"

namespace korqun {

// Runs the interpreter from its banner to its end; returns the exit status
// (always 0). Room entries, new games and the end arrive here as transfers
// and are run one after another.
int RunKorqun(Console& console, FileSystem& files);

}  // namespace korqun
