// What the web console asks of the page it runs in. The page keeps the
// screen (a status bar above a log of lines), one text field for typing, and
// turns the player's keys and taps into inputs. Every text handed to the page
// is already in its visible form and valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/text/keys.h"

namespace korqun {

// An input from the page. During a line: a key the text field does not handle
// itself (Enter, Up, Down, Ctrl+letter), with the field's text and cursor (a
// byte offset) as they were when the key came, since the player may have
// typed, deleted or pasted in the field on their own before it. During a key
// wait: a key or a tap.
struct PageInput {
  enum class Kind { kLineKey, kKey, kTap };
  Kind kind = Kind::kKey;
  Key key;
  std::string field;
  std::size_t cursor = 0;
};

// Inputs cross from the page as "NAME" or "NAME\nCURSOR\nFIELD"; NAME is
// Key, Tap, Enter, Up, Down or Ctrl-A .. Ctrl-Z. Anything else decodes as a
// line key that edits nothing.
PageInput DecodePageInput(std::string_view text);

class WebPage {
 public:
  virtual ~WebPage() = default;

  // Empties the log and the line being printed; with statusToo, hides the
  // status bar as well (the whole screen was cleared).
  virtual void Clear(bool statusToo) = 0;
  // Adds text to the line being printed.
  virtual void Append(std::string_view text) = 0;
  // Ends the line being printed: it joins the log.
  virtual void EndLine() = 0;
  // Shows the status bar with this row of text.
  virtual void ShowStatus(std::string_view row) = 0;
  // Hides the status bar; the log stays.
  virtual void HideStatus() = 0;

  // Puts the line and cursor into the text field and waits for the next line
  // key; the field follows the line being printed, as its prompt.
  virtual PageInput NextLineKey(std::string_view line, std::size_t cursor) = 0;
  // The line has been entered: the field is emptied.
  virtual void EndLineInput() = 0;
  // Waits for one key press or one tap; what was pressed reaches nothing else.
  virtual PageInput NextKey() = 0;
};

}  // namespace korqun
