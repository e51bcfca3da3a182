// Moves that replace what is running: entering a room, going back to the
// current room's prompt, starting the game afresh, ending the program. They
// travel as one exception type back to the driver loop, so a million moves use
// no more stack than one.
#pragma once

#include <string>

namespace korqun {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a game or a file of it could not be used

struct Transfer {
  // kResumeKeptTurn is the first move of a run that goes on with a kept game.
  enum class Kind {
    kStartGame,
    kEnterRoom,
    kResumeAtPrompt,
    kReturnAfterUndo,
    kResumeKeptTurn,
    kEndProgram
  };
  Kind kind;
  std::string room{};  // for kEnterRoom and kReturnAfterUndo
  // For kResumeAtPrompt: the label in force there (gamefiles/paths.h), which
  // the turn loop goes on with.
  std::string label{};
  // For kEndProgram: the exit status, and after a failure the file concerned
  // and the reason, for the one line on standard error once the screen is
  // given back.
  int exitStatus = kExitSuccess;
  std::string failedFile{};
  std::string reason{};
  // The failure was that of the player's state folder, not of the game.
  bool stateFolderFailed = false;
};

[[noreturn]] inline void TransferToRoom(std::string room) {
  throw Transfer{.kind = Transfer::Kind::kEnterRoom, .room = std::move(room)};
}
// Back to the prompt of the room that is current, its file as it stands: no
// room entry, no description. `label` is the label in force there.
[[noreturn]] inline void TransferToPrompt(std::string label) {
  throw Transfer{.kind = Transfer::Kind::kResumeAtPrompt, .label = std::move(label)};
}
// Back to the prompt of a turn taken back by UNDO, in that turn's room: its
// file opened again, the room not entered.
[[noreturn]] inline void TransferAfterUndo(std::string room) {
  throw Transfer{.kind = Transfer::Kind::kReturnAfterUndo, .room = std::move(room)};
}
[[noreturn]] inline void TransferToNewGame() {
  throw Transfer{.kind = Transfer::Kind::kStartGame};
}
[[noreturn]] inline void TransferToEnd() {
  throw Transfer{.kind = Transfer::Kind::kEndProgram};
}
// The end after a failure: exit status 1.
[[noreturn]] inline void TransferToFailedEnd(std::string file, std::string reason,
                                             bool stateFolderFailed = false) {
  throw Transfer{.kind = Transfer::Kind::kEndProgram,
                 .exitStatus = kExitFailure,
                 .failedFile = std::move(file),
                 .reason = std::move(reason),
                 .stateFolderFailed = stateFolderFailed};
}

}  // namespace korqun
