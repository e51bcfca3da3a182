// The handful of values the interpreter keeps in memory; everything else about
// a game lives in its files. One instance per run.
#pragma once

#include <cstdint>
#include <string>

namespace korqun {

struct GameState {
  std::string gameFolder;
  std::string playerName;
  std::string roomTitle;
  std::string currentRoom;
  std::int16_t maxPoints = 0;
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
};

}  // namespace korqun
