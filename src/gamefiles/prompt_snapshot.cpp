/*
 * Copies live game state into a prompt's record.
 */
#include "gamefiles/prompt_snapshot.h"

#include "gamefiles/game_state.h"

namespace korqun {

PromptSnapshot SnapshotOf(const GameState& state) {
  // Positional: keep PromptSnapshot's member order, as swapped numbers still compile.
  return {state.currentRoom, state.score, state.stepCount};
}

}  // namespace korqun
