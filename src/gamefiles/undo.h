// UNDO: a typed line "undo" (any letter case), when neither the room file nor
// the global action file holds a block for it, takes the game back to the
// prompt before the previous turn: the inventory and timer files, the score,
// the step count and the room. The UNDO line itself is no turn: the turn loop
// (rooms/turn_loop.cpp) checks for it before it counts the step or ticks the
// timers, and calls UndoTurn. A game with its own block for it plays that
// block as an ordinary turn. What is taken back is a snapshot of the earlier
// prompt from the turn history (gamefiles/turn_history.h), which the driver
// then takes up (rooms/take_up_snapshot.h) the kAfterUndo way.
#pragma once

#include <string_view>

#include "gamefiles/transfer.h"

namespace korqun {

struct Game;

inline constexpr std::string_view kUndoCommand = "UNDO";  // the typed line, upper-cased
inline constexpr std::string_view kTurnUndone = "Previous turn undone.";
inline constexpr std::string_view kNothingToUndo = "Nothing to undo.";

// The earlier prompt in the game that is open, below the text on the screen,
// which is not cleared: the player may be thinking it over.
inline constexpr TakeUp kAfterUndo{.openGame = false, .note = kTurnUndone};

// Takes the previous turn back and transfers to its prompt; when no turn is
// kept, prints "Nothing to undo." and returns with nothing changed. The state
// files put back are named by `label`, the label in force.
void UndoTurn(Game& game, std::string_view label);

}  // namespace korqun
