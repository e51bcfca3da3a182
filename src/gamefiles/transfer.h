// Moves that replace what is running: entering a room, going back to the
// current room's prompt, taking up the game at an earlier prompt, starting
// the game afresh, ending the program. They travel as one exception type
// back to the driver loop, so a million moves use no more stack than one.
#pragma once

#include <string>
#include <string_view>

#include "gamefiles/prompt_snapshot.h"

namespace korqun {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a game or a file of it could not be used

// How the driver takes up a snapshot of the game at a prompt
// (rooms/take_up_snapshot.h): after UNDO (kAfterUndo, gamefiles/undo.h) or
// where a host kept the game (shell/driver.cpp). The ways differ in these
// values only.
struct TakeUp {
  // The game of state.gameFolder is opened first, its state files kept as
  // they are (a run that goes on with a kept game begins so).
  bool openGame = false;
  // Shown below the status line, with an empty line after it; none when empty.
  std::string_view note = {};
};

struct Transfer {
  // kTakeUpSnapshot goes back to UNDO's earlier prompt, and is the first
  // move of a run that goes on with a kept game.
  enum class Kind { kStartGame, kEnterRoom, kResumeAtPrompt, kTakeUpSnapshot, kEndProgram };
  Kind kind;
  std::string room{};  // for kEnterRoom
  // For kResumeAtPrompt: the label in force there (files/paths.h), which
  // the turn loop goes on with. For kTakeUpSnapshot: the label the state
  // files put back name (that in force at UNDO, the descriptor's for a kept
  // game).
  std::string label{};
  // For kEndProgram: the exit status, and after a failure the file concerned
  // and the reason, for the one line on standard error once the screen is
  // given back.
  int exitStatus = kExitSuccess;
  std::string failedFile{};
  std::string reason{};
  // The failure was that of the player's state folder, not of the game.
  bool stateFolderFailed = false;
  // For kTakeUpSnapshot: the prompt, and the way it is taken up.
  PromptSnapshot snapshot{};
  TakeUp takeUp{};
};

[[noreturn]] inline void TransferToRoom(std::string room) {
  throw Transfer{.kind = Transfer::Kind::kEnterRoom, .room = std::move(room)};
}
// Back to the prompt of the room that is current, its file as it stands: no
// room entry, no description. `label` is the label in force there.
[[noreturn]] inline void TransferToPrompt(std::string label) {
  throw Transfer{.kind = Transfer::Kind::kResumeAtPrompt, .label = std::move(label)};
}
// To the prompt a snapshot holds, in its room: its file opened again, the
// room not entered. `label` names the state files put back.
[[noreturn]] inline void TransferToSnapshot(PromptSnapshot snapshot, TakeUp takeUp,
                                            std::string label) {
  throw Transfer{.kind = Transfer::Kind::kTakeUpSnapshot,
                 .label = std::move(label),
                 .snapshot = std::move(snapshot),
                 .takeUp = takeUp};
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
