// Answers a typed line with its action block: first the room file after its
// "[ACTION]" line, then the global action file.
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

enum class Lookup {
  kAnswered,     // a block ran
  kNoActions,    // the room file has no "[ACTION]" line: the line is passed over
  kNotAnswered,  // neither file has the label
};
// Runs the block that answers the line, then prints the turn's closing empty
// line; prints nothing when the room has no actions or nothing answers (the
// caller then closes the turn). `fileLabel` is the label in force
// (rooms/turn_loop.h), which the search for "[ACTION]" names; it is then the
// label of the file searched last, or tim.qun when its block stopped timers.
Lookup LookUpAction(Game& game, GameFile& roomFile, std::string_view typedLine,
                    std::string& fileLabel);
// Whether the game holds the typed line's label where the lookup looks for
// it: in the room file after its "[ACTION]" line, or else in the global action
// file, which is searched also for a room without actions. No block is run,
// nothing is traced, and the label in force stays as it was: the failures
// name the file searched.
bool HoldsActionLabel(Game& game, GameFile& roomFile, std::string_view typedLine);
// "I don`t know what `" + line + "` means."
std::string NotUnderstood(std::string_view typedLine);

}  // namespace korqun
