#include "console/plain/writer.h"

#include "console/text/status_row.h"
#include "console/text/visible_text.h"

namespace korqun {

void PlainWriter::Emit(std::string_view visible) {
  if (!forTerminal_) {
    text_.append(visible);
    return;
  }
  AppendVisibleUtf8(text_, visible);
}

void PlainWriter::DrawStatusLine(const StatusLine& status) {
  Emit(PlainStatusRow(status));
  text_ += '\n';
  cursor_.ShowStatusLine();
}

// Only the row matters to the core (SCORE puts the cursor back on its row);
// the plain lines count a column for each byte shown.
void PlainWriter::Print(std::string_view text) {
  if (!forTerminal_) {
    const std::size_t start = text_.size();
    AppendVisibleBytes(text_, text);  // straight into the text, with no copy on the way
    cursor_.Advance(text_.size() - start);
    return;
  }
  std::string visible;
  AppendVisibleBytes(visible, text);
  Emit(visible);
  cursor_.Advance(visible.size());
}

void PlainWriter::PrintLine(std::string_view text) {
  Print(text);
  text_ += '\n';
  cursor_.LineEnd();
}

void PlainWriter::PassLine(std::string_view text) {
  std::string visible;
  AppendVisibleBytes(visible, text);
  cursor_.Advance(visible.size());
  cursor_.LineEnd();
}

}  // namespace korqun
