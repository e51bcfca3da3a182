// The game taken up at a prompt a snapshot holds (gamefiles/prompt_snapshot.h):
// the prompt UNDO went back to, or the one where a host kept the game (the
// web page keeps the running game across a reload, a terminal across a
// kill). The room's prompt comes back with the score and the step count it
// had, over the state files as they were then; the room is not entered, so
// nothing of its description runs again. How the two differ (whether the
// game is opened first, the note below the status line) is the TakeUp they
// travel with (gamefiles/transfer.h); whether the state files are put back
// is the snapshot's own: those it holds are.
#pragma once

#include <optional>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;
struct PromptSnapshot;
struct TakeUp;

// Opens the game of state.gameFolder first where `how` says so, puts back
// the state files the snapshot holds, named by `label` where they fail, then
// opens the room's file into `roomFile`; the status line is drawn anew, the
// note shown, and the turn loop prompts with the room file's label in force.
// Never returns.
[[noreturn]] void TakeUpSnapshot(Game& game, std::optional<GameFile>& roomFile,
                                 const PromptSnapshot& snapshot, const TakeUp& how,
                                 std::string_view label);

}  // namespace korqun
