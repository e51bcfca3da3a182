// UNDO: a typed line "undo" (any letter case), when neither the room file nor
// the global action file holds a block for it, takes the game back to the
// prompt before the previous turn: the inventory and timer files, the score,
// the step count and the room. The UNDO line itself is no turn: the turn loop
// checks for it before it counts the step or ticks the timers. A game with its
// own block for it plays that block as an ordinary turn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

inline constexpr std::string_view kUndoCommand = "UNDO";  // the typed line, upper-cased
inline constexpr std::string_view kTurnUndone = "Previous turn undone.";
inline constexpr std::string_view kNothingToUndo = "Nothing to undo.";

// Takes the previous turn back and transfers to its prompt; when no turn is
// kept, prints "Nothing to undo." and returns with nothing changed.
void UndoTurn(Game& game);

// The prompt UNDO went back to: the room's file opened again, its status line
// drawn anew and "Previous turn undone." printed below the text on the screen,
// which is not cleared; the room is not entered, so nothing of its
// description runs again.
[[noreturn]] void ResumeUndoneTurn(Game& game, std::optional<GameFile>& roomFile,
                                   const std::string& room);

}  // namespace korqun
