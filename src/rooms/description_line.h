// What a line of a room's description does. A directive is told by its first
// two characters; "%H" and "%S" must be the whole line; the others take their
// argument from character 4 on (character 3 is a separator, not looked at).
#pragma once

#include <cstddef>
#include <string_view>

namespace korqun {

// The line that starts a description: the first line after the header that
// is exactly this.
inline constexpr std::string_view kDescriptionStart = "&DESC";

enum class DescriptionDirective {
  kText,           // printed unchanged
  kPassOn,         // %P room: pause, then enter the room (timers kept)
  kPause,          // %S
  kSkipIfHeld,     // %I item: the next line is dropped when the item is held
  kSkipIfLacking,  // %N item: the next line is dropped when it is not held
  kGive,           // %G item
  kStartTimer,     // %T turns name
  kEnd,            // %H
};

inline constexpr std::size_t kDirectiveArgumentPosition = 4;
inline constexpr std::size_t kDirectiveTurnsPosition = 4;
inline constexpr std::size_t kDirectiveTurnsWidth = 2;
inline constexpr std::size_t kDirectiveTimerNamePosition = 7;

struct DescriptionLine {
  DescriptionDirective directive = DescriptionDirective::kText;
  // The room, the item or the timer's name; for %T also the turns field.
  std::string_view argument;
  std::string_view turns;
};

// Rules tried in the order the description loop applies them.
DescriptionLine ClassifyDescriptionLine(std::string_view line);

}  // namespace korqun
