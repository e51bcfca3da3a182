// Answers a typed line with its action block: first the room file after its
// "[ACTION]" line, then the global action file; otherwise "I don`t know...".
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// Labels of typed lines are searched from the line after this one, to the end
// of the room file; the global action file is searched from its first line.
inline constexpr std::string_view kActionSection = "[ACTION]";

// "@" and the typed line upper-cased (a to z only); blanks stay as typed.
std::string ActionLabel(std::string_view typedLine);

void LookUpAction(Game& game, GameFile& roomFile, std::string_view typedLine);

}  // namespace korqun
