// The typed line on the full screen: put anew over what stood from its start
// on after every key that changes it, wrapped wherever a row ends, the
// cursor at its place. Only the rows from the line's start down are kept to
// put back (screen.h), never a copy of the whole screen, so that a line
// edited on a large terminal costs little.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/terminal/screen.h"

namespace korqun {

class ScreenLine {
 public:
  // The line starts at the screen's cursor as it stands now.
  void Begin(const ScreenModel& screen) { under_ = screen.RowsUnderCursor(); }
  // Puts the line, its cursor before the byte `cursor`, onto the screen.
  // Returns false, showing nothing, when the line would push its own start
  // out of the window, unless forced (the terminal has shrunk under it).
  bool Show(ScreenModel& screen, std::string_view line, std::size_t cursor, bool force);
  // The line has been entered: nothing more is kept.
  void End() { under_ = RowsUnder{}; }
  // What stands on the line's first row before it.
  std::string TextBefore() const { return under_.TextBeforeCursor(); }

 private:
  bool MayPushItsStart(const ScreenModel& screen, std::string_view line) const;
  int Put(ScreenModel& screen, std::string_view line, std::size_t cursor) const;

  RowsUnder under_;
};

}  // namespace korqun
