// UNDO: a typed line "undo" (any letter case) that neither the room file nor
// the global action file answers takes the game back to the prompt before the
// previous typed line: the inventory and timer files, the score, the step
// count and the room. A game with its own block for it keeps its block.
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

// The prompt UNDO went back to: the room's file opened again, the screen
// cleared, its status line drawn and "Previous turn undone."; the room is not
// entered, so nothing of its description runs again.
[[noreturn]] void ResumeUndoneTurn(Game& game, std::optional<GameFile>& roomFile,
                                   const std::string& room);

}  // namespace korqun
