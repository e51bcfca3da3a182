// Checks of the texts that lines pass on: items, room names, timer turns and
// names. Each gives the message for the first problem, or nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korqun::check {

// An item that the inventory file would not give back as it was written.
std::optional<std::string> ItemProblem(std::string_view item);

// A room name that can name no room file (empty, outside the rooms folder).
std::optional<std::string> RoomNameProblem(std::string_view room);

// A fixed-width turns field (two columns at `position`) and the separator
// column after it. `word` is what precedes the field ("TIMER", "%T"),
// `line` the whole line, `name` the name the line really starts.
std::optional<std::string> TurnsFieldProblem(std::string_view word, std::string_view line,
                                             std::size_t position, std::string_view name);

// A timer name that no block label can carry usefully.
std::optional<std::string> TimerNameProblem(std::string_view name);

// Whether a text looks like no number at all (so that it is worth 0).
bool SpellsNoNumber(std::string_view text);

// The text without blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// Whether a character is an ASCII letter or digit.
bool IsAlphanumeric(char c);

}  // namespace korqun::check
