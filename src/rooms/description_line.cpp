/*
 * Sorts one description line by its text alone, returning views that last only as long as the
 * caller's line.
 */
#include "rooms/description_line.h"

#include "files/text.h"

namespace korqun {

DescriptionLine ClassifyDescriptionLine(std::string_view line) {
  std::string_view mark = TextAt(line, 1, 2);
  std::string_view argument = TextFrom(line, kDirectiveArgumentPosition);
  if (mark == "%P") return {DescriptionDirective::kPassOn, argument, {}};
  if (line == "%S") return {DescriptionDirective::kPause, {}, {}};
  if (mark == "%I") return {DescriptionDirective::kSkipIfHeld, argument, {}};
  if (mark == "%N") return {DescriptionDirective::kSkipIfLacking, argument, {}};
  if (mark == "%G") return {DescriptionDirective::kGive, argument, {}};
  if (mark == "%T") {
    // "%T 05 bell" gives the name "bell" and the turns "05", still text.
    return {DescriptionDirective::kStartTimer, TextFrom(line, kDirectiveTimerNamePosition),
            TextAt(line, kDirectiveTurnsPosition, kDirectiveTurnsWidth)};
  }
  if (line == "%H") return {DescriptionDirective::kEnd, {}, {}};
  // The default is kText, so "%H" with a trailing blank is printed, not obeyed.
  return {};
}

}  // namespace korqun
