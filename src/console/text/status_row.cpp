#include "console/text/status_row.h"

#include "console/console.h"
#include "console/text/glyphs.h"

namespace korqun {

StatusRow::StatusRow() {
  Reset();
}

void StatusRow::Reset() {
  cells_.assign(kScreenColumns, " ");
}

int StatusRow::Put(int column, std::string_view text) {
  const auto start = static_cast<std::size_t>(column < 1 ? 0 : column - 1);
  std::size_t index = start;
  GlyphStream glyphs(text);
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (glyph.width == 0 && glyph.text != "\t") {
      // Joins the glyph before it (a combining mark).
      if (index > 0 && index <= cells_.size()) cells_[index - 1] += glyph.text;
      continue;
    }
    std::size_t width = glyph.width == 2 ? 2 : 1;
    if (index + width <= cells_.size()) {  // half a wide glyph is not shown
      for (std::size_t i = index; i < index + width; ++i) Clean(i);
      cells_[index] = glyph.text == "\t" ? " " : glyph.text;
      if (width == 2) cells_[index + 1].clear();
    }
    index += width;
  }
  return static_cast<int>(index - start);
}

// A wide glyph that loses one of its halves leaves a blank in the other.
void StatusRow::Clean(std::size_t index) {
  if (cells_[index].empty()) {
    if (index > 0) cells_[index - 1] = " ";
  } else if (index + 1 < cells_.size() && cells_[index + 1].empty()) {
    cells_[index + 1] = " ";
  }
}

std::string StatusRow::Text() const {
  std::string text;
  for (const std::string& cell : cells_) text += cell;
  return text;
}

}  // namespace korqun
