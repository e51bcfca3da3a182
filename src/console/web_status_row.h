// Row 1 of the screen as the web console's status bar: 80 cells that printing
// fills from the cursor's column on, as the screen's row would show them.
//
// The console contract has no operation of its own for the status line yet:
// the core draws it by printing on row 1 in black on light grey, and the web
// console hands what is printed there to this row. When the contract gains
// such an operation, the web console shows its text directly and this unit
// goes.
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
