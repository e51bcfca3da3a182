#include "console/plain/writer.h"

#include <algorithm>

#include "console/text/glyphs.h"
#include "console/text/visible_text.h"

namespace korqun {
namespace {

// Writes text into row from a column on, dropping what falls past its end.
void Overlay(std::string& row, int column, std::string_view text) {
  for (char c : text) {
    if (column >= 1 && column <= static_cast<int>(row.size())) {
      row[static_cast<std::size_t>(column - 1)] = c;
    }
    ++column;
  }
}

}  // namespace

std::string PlainStatusRow(const StatusLine& status) {
  std::string row(kScreenColumns, ' ');
  std::string title;
  AppendVisibleBytes(title, status.title);
  Overlay(row, 2, title);
  std::string score;
  AppendVisibleBytes(score, status.scorePart);
  Overlay(row, status.scoreColumn, score);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

void PlainWriter::Emit(std::string_view visible) {
  if (!forTerminal_) {
    text_.append(visible);
    return;
  }
  GlyphStream glyphs(visible);
  for (Glyph glyph; glyphs.Next(glyph);) text_ += glyph.text;
}

void PlainWriter::ClearWindow() {
  row_ = windowTop_;
  column_ = 1;
}

void PlainWriter::DrawStatusLine(const StatusLine& status) {
  Emit(PlainStatusRow(status));
  text_ += '\n';
  windowTop_ = 2;
  if (row_ < windowTop_) {
    row_ = windowTop_;
    column_ = 1;
  }
}

void PlainWriter::RemoveStatusLine() {
  windowTop_ = 1;
}

void PlainWriter::MoveCursor(int row, int column) {
  row_ = std::clamp(row, windowTop_, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void PlainWriter::AdvanceRows(std::string_view visible) {
  // Only the row matters to the core (SCORE puts the cursor back on its row).
  // Each full screen line moves on one row, as far as the window's bottom.
  std::size_t columns = static_cast<std::size_t>(column_ - 1) + visible.size();
  std::size_t rows = columns / kScreenColumns;
  column_ = static_cast<int>(columns % kScreenColumns) + 1;
  row_ =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(row_) + rows, kScreenRows));
}

void PlainWriter::Print(std::string_view text) {
  std::string visible;
  AppendVisibleBytes(visible, text);
  Emit(visible);
  AdvanceRows(visible);
}

void PlainWriter::PrintLine(std::string_view text) {
  Print(text);
  text_ += '\n';
  column_ = 1;
  row_ = std::min(row_ + 1, kScreenRows);
}

void PlainWriter::PassLine(std::string_view text) {
  std::string visible;
  AppendVisibleBytes(visible, text);
  AdvanceRows(visible);
  column_ = 1;
  row_ = std::min(row_ + 1, kScreenRows);
}

}  // namespace korqun
