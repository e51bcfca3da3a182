// Timers live in the timer file, one line each: the due step (the step count
// at which the timer fires), a blank, and the timer's name. A name beginning
// with "$" is a global timer, whose block stands in the global action file;
// the others are room timers, stopped by every GOTO.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// Timer blocks are searched from the line after this one to the end of the
// file: the room file open when the timer fires, or the global action file.
inline constexpr std::string_view kTimerSection = "[TIMER]";

inline bool IsGlobalTimer(std::string_view name) {
  return !name.empty() && name.front() == '$';
}
// The label of a timer's block: "&" and the whole name.
inline std::string TimerLabel(std::string_view name) {
  return "&" + std::string(name);
}

// Starts a timer unless one of that name runs; the timer file's failures
// name `label`, that of the block or description that starts it.
void SetTimer(Game& game, double turns, std::string_view name, std::string_view label);

// Runs the block of a due timer, searching `blockFile` for its label from the
// line after "[TIMER]" on. A block that moves on or ends the game does not
// come back.
using TimerBlockRunner = void (*)(Game& game, GameFile& blockFile, std::string_view timerName);
// Fires every timer due at the current step, in file order: hands each one's
// block to `runBlock`, then removes the timer. A room timer's block is
// searched in the room file, a global timer's in the global action file.
// `label` is the label in force as the tick begins (the file last named): the
// tick's reads and the blocks it runs name it, and once a timer has been
// removed it is tim.qun, which it then holds for the rest of the turn.
void TickTimers(Game& game, GameFile& roomFile, TimerBlockRunner runBlock, std::string& label);
// Removes every timer of that name; "ALL" in any letter case removes every
// room timer and keeps the global ones. Its failures name the timer file
// itself (kTimerFileLabel), which is the label in force after it.
void RemoveTimers(Game& game, std::string_view name);

// A timer line's parts. The due step runs up to the first blank at
// character 3 or later, so that steps of any width read back, and lines with
// two-digit steps read exactly as they always have; a step of one character
// followed by a blank and the name ("8 bomb") ends at that blank, so that the
// name is never cut to "omb" nor left empty.
struct TimerLine {
  std::string_view due;
  std::string_view name;
};
TimerLine SplitTimerLine(std::string_view line);
// The line for a due step and a name: at least two digits.
std::string FormatTimerLine(long long dueStep, std::string_view name);

}  // namespace korqun
