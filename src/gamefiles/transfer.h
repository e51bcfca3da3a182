// Moves that replace what is running: entering a room, going back to the
// current room's prompt, starting the game afresh, ending the program. They
// travel as one exception type back to the driver loop, so a million moves use
// no more stack than one.
#pragma once

#include <string>

namespace korqun {

struct Transfer {
  enum class Kind { kStartGame, kEnterRoom, kResumeAtPrompt, kReturnAfterUndo, kEndProgram };
  Kind kind;
  std::string room;  // for kEnterRoom and kReturnAfterUndo
};

[[noreturn]] inline void TransferToRoom(std::string room) {
  throw Transfer{Transfer::Kind::kEnterRoom, std::move(room)};
}
// Back to the prompt of the room that is current, its file as it stands: no
// room entry, no description.
[[noreturn]] inline void TransferToPrompt() {
  throw Transfer{Transfer::Kind::kResumeAtPrompt, {}};
}
// Back to the prompt of a turn taken back by UNDO, in that turn's room: its
// file opened again, the room not entered.
[[noreturn]] inline void TransferAfterUndo(std::string room) {
  throw Transfer{Transfer::Kind::kReturnAfterUndo, std::move(room)};
}
[[noreturn]] inline void TransferToNewGame() {
  throw Transfer{Transfer::Kind::kStartGame, {}};
}
[[noreturn]] inline void TransferToEnd() {
  throw Transfer{Transfer::Kind::kEndProgram, {}};
}

}  // namespace korqun
