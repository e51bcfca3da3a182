#include "console/web/web_console.h"

#include "console/text/status_row.h"
#include "console/text/visible_text.h"
#include "console/web/line_input.h"

namespace korqun {

void WebConsole::ClearWindow() {
  page_.Clear(!cursor_.StatusLineShown());
  cursor_.ClearWindow();
}

void WebConsole::DrawStatusLine(const StatusLine& status) {
  // The page splits the 80-column row at its last "|" where it is narrow.
  page_.ShowStatus(StatusRowText(status));
  cursor_.ShowStatusLine();
}

void WebConsole::RemoveStatusLine() {
  if (!cursor_.StatusLineShown()) return;
  page_.HideStatus();
  cursor_.RemoveStatusLine();
}

// Only the status row is drawn at places; in the log the cursor's place is
// only counted (the core moves back to the start of the row it was on).
void WebConsole::MoveCursor(int row, int column) {
  cursor_.MoveTo(row, column);
}

void WebConsole::Print(std::string_view text) {
  std::string visible;
  const std::size_t columns = AppendVisibleUtf8(visible, text);
  if (!visible.empty()) page_.Append(visible);
  cursor_.Advance(columns);
}

void WebConsole::PrintLine(std::string_view text) {
  Print(text);
  page_.EndLine();
  cursor_.LineEnd();
}

std::string WebConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  WebLineInput input(history_);
  for (;;) {
    PageInput key = page_.NextLineKey(input.Line(), input.Cursor());
    if (key.kind != PageInput::Kind::kLineKey) continue;
    if (input.Apply(key.field, key.cursor, key.key)) break;
  }
  std::string line = input.Line();
  page_.EndLineInput();
  PrintLine(line);
  history_.Add(line);
  return line;
}

void WebConsole::WaitForKey() {
  page_.NextKey();
}

}  // namespace korqun
