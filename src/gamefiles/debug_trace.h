// The debug trace: "DEBUG: " + text as a screen line when the interpreter is
// built with the debug switch on (cmake -DKORQUN_DEBUG_TRACE=ON).
#pragma once

#include <string_view>

namespace korqun {

struct Game;

inline constexpr int debugSwitch = KORQUN_DEBUG_SWITCH;

void PrintDebugTrace(Game& game, std::string_view text);

inline void DebugTrace(Game& game, std::string_view text) {
  if constexpr (debugSwitch == 1) PrintDebugTrace(game, text);
}

}  // namespace korqun
