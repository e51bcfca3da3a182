// Smart or plain, chosen once at start-up: a terminal gets the full screen,
// anything else gets plain lines.
#pragma once

#include <memory>

#include "console/console.h"

namespace korqun {

std::unique_ptr<Console> CreateConsole();

}  // namespace korqun
