// The typed line for a screen reader: echoed as it is typed, on the row the
// prompt left it, and changed with nothing but the glyphs themselves,
// backspaces and blanks, so that the reader speaks what is typed and no
// cursor addressing reaches the terminal. A key typed at the end writes its
// glyph alone; Backspace there writes "\b \b"; an edit inside the line or a
// line from the history writes over what changed. A line longer than the
// row shows the part around the cursor and is written whole when it is
// entered; where the prompt leaves fewer than ten columns the line starts
// on a row of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/text/glyphs.h"

namespace korqun {

class EchoedLine {
 public:
  // The line starts at column `column` (0 for the first) of a row of the
  // given width; what moves it to a row of its own goes to out.
  void Begin(int column, int columns, std::string& out);
  // Appends to out what turns the row into the line with its cursor before
  // the byte `cursor`.
  void Show(std::string_view line, std::size_t cursor, std::string& out);
  // The line has been entered: appends what shows it whole, the cursor
  // after it.
  void Finish(std::string_view line, std::string& out);

 private:
  std::vector<Glyph> shown_;  // the glyphs on the row, from start_ on
  int start_ = 0;
  int columns_ = 80;
  int cursor_ = 0;  // columns from start_
  int offset_ = 0;  // columns of the line scrolled out on the left
};

}  // namespace korqun
