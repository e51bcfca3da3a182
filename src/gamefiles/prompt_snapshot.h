// The game at a prompt: the one record of it, whoever keeps it. UNDO's turn
// history (turn_history.h) takes one in at every prompt and hands one out
// for the prompt it goes back to; a host that keeps the running game (the
// web page, shell/kept_game.h; a terminal, shell/kept_terminal_game.h)
// makes one at every prompt and hands one back to go on with. The driver
// takes a snapshot up through one entry (rooms/take_up_snapshot.h).
//
// A state file the snapshot leaves out is as it stands when the snapshot is
// taken up, which keeps the history cheap (most turns change neither file)
// and lets a host put the files back itself; one the snapshot holds is put
// back as it holds it, removed where it was not there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/kept/screen_step.h"

namespace korqun {

struct GameState;

enum class StateFile { kInventory, kTimers };
inline constexpr std::size_t kStateFiles = 2;

// A state file's bytes, or that there was no such file.
struct FileContent {
  bool exists = false;
  std::string bytes;

  bool operator==(const FileContent&) const = default;
};

// The inventory file and the timer file, in StateFile's order; nullopt for
// a file left out.
using StateFileContents = std::array<std::optional<FileContent>, kStateFiles>;

struct PromptSnapshot {
  std::string room;
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
  StateFileContents files = {};
  // What the print window showed, where a host keeps it (the terminal);
  // empty elsewhere.
  std::vector<ScreenStep> window = {};

  bool operator==(const PromptSnapshot&) const = default;
};

// The prompt as the game state holds it: the room, the score and the step
// count, no state files and no window.
PromptSnapshot SnapshotOf(const GameState& state);

}  // namespace korqun
