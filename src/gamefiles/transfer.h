// Moves that replace what is running: entering a room, starting the game
// afresh, ending the program. They travel as one exception type back to the
// driver loop, so a million moves use no more stack than one.
#pragma once

#include <string>

namespace korqun {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a game or a file of it could not be used

struct Transfer {
  enum class Kind { kStartGame, kEnterRoom, kEndProgram };
  Kind kind;
  std::string room{};  // for kEnterRoom
  // For kEndProgram: the exit status, and after a failure the file concerned
  // and the reason, for the one line on standard error once the screen is
  // given back.
  int exitStatus = kExitSuccess;
  std::string failedFile{};
  std::string reason{};
};

[[noreturn]] inline void TransferToRoom(std::string room) {
  throw Transfer{.kind = Transfer::Kind::kEnterRoom, .room = std::move(room)};
}
[[noreturn]] inline void TransferToNewGame() {
  throw Transfer{.kind = Transfer::Kind::kStartGame};
}
[[noreturn]] inline void TransferToEnd() {
  throw Transfer{.kind = Transfer::Kind::kEndProgram};
}
// The end after a failure: exit status 1.
[[noreturn]] inline void TransferToFailedEnd(std::string file, std::string reason) {
  throw Transfer{.kind = Transfer::Kind::kEndProgram,
                 .exitStatus = kExitFailure,
                 .failedFile = std::move(file),
                 .reason = std::move(reason)};
}

}  // namespace korqun
