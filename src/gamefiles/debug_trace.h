// The debug trace: "DEBUG: " + text as a screen line when the run has its
// trace switched on (korqun --trace).
#pragma once

#include <string_view>

#include "gamefiles/game.h"

namespace korqun {

void PrintDebugTrace(Game& game, std::string_view text);

inline void DebugTrace(Game& game, std::string_view text) {
  if (game.debugTrace) [[unlikely]]
    PrintDebugTrace(game, text);
}

}  // namespace korqun
