// The editing of one input line in a page's text field, with the same keys
// and history as the terminal's line editor. The field edits text by itself
// (typing, Backspace, arrows, paste, a phone's keyboard); the keys it has no
// meaning for come here with the field's text, which is first brought into
// the editor as the keys that would have typed it, so that browsing the
// history and editing a recalled line behave as they do in a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/text/keys.h"
#include "console/text/line_editor.h"

namespace korqun {

class WebLineInput {
 public:
  explicit WebLineInput(const LineHistory& history) : editor_(history) {}

  // Takes the field's text and cursor (a byte offset), then the key. Returns
  // true when the key ends the line. There is no end of input in a page:
  // Ctrl-D on an empty line does nothing.
  bool Apply(std::string_view field, std::size_t cursor, const Key& key);

  const std::string& Line() const { return editor_.Line(); }
  std::size_t Cursor() const { return editor_.Cursor(); }

 private:
  void TakeField(std::string_view field, std::size_t cursor);
  void MoveTo(std::size_t cursor);

  LineEditor editor_;
};

}  // namespace korqun
