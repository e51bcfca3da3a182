// Row 1 of the 80-column screen as the web console's status bar: 80 cells
// that the title and the score part are put into at their columns, as the
// screen's row would show them (wide glyphs and combining marks included).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korqun {

class StatusRow {
 public:
  StatusRow();

  // Blanks the whole row.
  void Reset();
  // Puts text from column on (1-based); what passes column 80 is cut off.
  // Returns the columns the whole text takes.
  int Put(int column, std::string_view text);
  // The row's glyphs in their visible form, trailing blanks included.
  std::string Text() const;

 private:
  void Clean(std::size_t index);

  std::vector<std::string> cells_;  // one glyph each; empty right of a wide glyph
};

}  // namespace korqun
