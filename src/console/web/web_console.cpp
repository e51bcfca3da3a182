#include "console/web/web_console.h"

#include <algorithm>

#include "console/text/glyphs.h"
#include "console/web/line_input.h"

namespace korqun {
namespace {

struct VisibleText {
  std::string text;
  std::size_t columns = 0;
};

VisibleText MakeVisible(std::string_view text) {
  VisibleText visible;
  GlyphStream glyphs(text);
  for (Glyph glyph; glyphs.Next(glyph);) {
    visible.text += glyph.text;
    visible.columns += static_cast<std::size_t>(glyph.text == "\t" ? 1 : glyph.width);
  }
  return visible;
}

}  // namespace

void WebConsole::ClearWindow() {
  page_.Clear(windowTop_ == 1);
  row_ = windowTop_;
  column_ = 1;
}

void WebConsole::DrawStatusLine(const StatusLine& status) {
  // The page splits the 80-column row at its last "|" where it is narrow.
  StatusRow row;
  row.Put(2, status.title);
  row.Put(status.scoreColumn, status.scorePart);
  page_.ShowStatus(row.Text());
  windowTop_ = 2;
  if (row_ < windowTop_) {
    row_ = windowTop_;
    column_ = 1;
  }
}

void WebConsole::RemoveStatusLine() {
  if (windowTop_ == 1) return;
  page_.HideStatus();
  windowTop_ = 1;
}

void WebConsole::MoveCursor(int row, int column) {
  // Only the status row is drawn at places; in the log the cursor's place is
  // only counted (the core moves back to the start of the row it was on).
  row_ = std::clamp(row, windowTop_, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void WebConsole::AdvanceColumns(std::size_t columns) {
  std::size_t total = static_cast<std::size_t>(column_ - 1) + columns;
  std::size_t rows = total / kScreenColumns;
  column_ = static_cast<int>(total % kScreenColumns) + 1;
  row_ = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(row_) + rows,
                                                static_cast<std::size_t>(kScreenRows)));
}

void WebConsole::Print(std::string_view text) {
  VisibleText visible = MakeVisible(text);
  if (!visible.text.empty()) page_.Append(visible.text);
  AdvanceColumns(visible.columns);
}

void WebConsole::PrintLine(std::string_view text) {
  Print(text);
  page_.EndLine();
  column_ = 1;
  row_ = std::min(row_ + 1, kScreenRows);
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
