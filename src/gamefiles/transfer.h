// Moves that replace what is running: entering a room, starting the game
// afresh, ending the program. They travel as one exception type back to the
// driver loop, so a million moves use no more stack than one.
#pragma once

#include <string>

namespace korqun {

struct Transfer {
  enum class Kind { kStartGame, kEnterRoom, kEndProgram };
  Kind kind;
  std::string room;  // for kEnterRoom
};

[[noreturn]] inline void TransferToRoom(std::string room) {
  throw Transfer{Transfer::Kind::kEnterRoom, std::move(room)};
}
[[noreturn]] inline void TransferToNewGame() {
  throw Transfer{Transfer::Kind::kStartGame, {}};
}
[[noreturn]] inline void TransferToEnd() {
  throw Transfer{Transfer::Kind::kEndProgram, {}};
}

}  // namespace korqun
