/*
 * Crashes the process on one exact typed line, drawing first through show().
 */
#include "console/terminal/test_hooks.h"

#include <csignal>

namespace korqun {

void CrashIfTestLine(std::string_view line, const std::function<void()>& show) {
  if (line == "#crash-for-test#") {
    show();
    std::raise(SIGSEGV);
  }
}

}  // namespace korqun
