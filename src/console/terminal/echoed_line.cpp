/*
 * Turns each new state of an edited line into the bytes that change the row from what it showed
 * before, appended to out for the caller to write. Show compares the line with the glyphs and
 * cursor remembered from the call before, so Begin comes first and the bytes must reach the
 * terminal complete and in order. Finish completes the row and forgets it.
 */
#include "console/terminal/echoed_line.h"

#include <algorithm>

namespace korqun {
namespace {

constexpr int kNarrowestEdit = 10;

int Width(const std::vector<Glyph>& glyphs, std::size_t count) {
  int width = 0;
  for (std::size_t i = 0; i < count && i < glyphs.size(); ++i) width += glyphs[i].width;
  return width;
}

// A negative count would become a huge length in the cast, so it moves nothing.
void Back(std::string& out, int columns) {
  out.append(static_cast<std::size_t>(std::max(columns, 0)), '\b');
}

// Writes the glyphs that stand from column `from` to before column `to`.
void WriteBetween(const std::vector<Glyph>& glyphs, int from, int to, std::string& out) {
  int column = 0;
  for (const Glyph& glyph : glyphs) {
    if (column >= from && column < to) out += glyph.text;
    column += glyph.width;
  }
}

}  // namespace

void EchoedLine::Begin(int column, int columns, std::string& out) {
  columns_ = columns;
  start_ = column;
  // One column stays free for the cursor after the last glyph: a start at 15 of 20 columns leaves
  // 4, too few.
  if (columns_ - start_ - 1 < kNarrowestEdit) {
    out += '\n';
    start_ = 0;
  }
  shown_.clear();
  cursor_ = 0;
  offset_ = 0;
}

void EchoedLine::Show(std::string_view line, std::size_t cursor, std::string& out) {
  const std::vector<Glyph> glyphs = VisibleGlyphs(line);
  const int room = std::max(1, columns_ - start_ - 1);
  int cursorColumn = 0;
  int width = 0;
  for (const Glyph& glyph : glyphs) {
    if (glyph.source < cursor) cursorColumn += glyph.width;
    width += glyph.width;
  }
  // The view scrolls only as far as the cursor needs: with room 13 and the cursor at column 30,
  // offset_ becomes 17.
  if (width <= room) offset_ = 0;
  if (cursorColumn < offset_) offset_ = cursorColumn;
  if (cursorColumn > offset_ + room) offset_ = cursorColumn - room;
  std::vector<Glyph> next;
  int column = 0;
  for (const Glyph& glyph : glyphs) {
    if (column >= offset_ && column + glyph.width <= offset_ + room) next.push_back(glyph);
    column += glyph.width;
  }
  // What stays as it is: the glyphs both rows begin with, but a glyph whose
  // marks change is written anew (a mark joins the glyph before it).
  std::size_t same = 0;
  while (same < shown_.size() && same < next.size() && shown_[same].text == next[same].text) ++same;
  auto isMark = [](const std::vector<Glyph>& row, std::size_t at) {
    return at < row.size() && row[at].width == 0;
  };
  while (same > 0 && (isMark(shown_, same) || isMark(next, same))) --same;
  const int kept = Width(next, same);
  const int shownWidth = Width(shown_, shown_.size());
  const int nextWidth = Width(next, next.size());
  if (cursor_ > kept) {
    Back(out, cursor_ - kept);
  } else {
    // The cursor moves right by writing again the glyphs it passes.
    WriteBetween(shown_, cursor_, kept, out);
  }
  for (std::size_t i = same; i < next.size(); ++i) out += next[i].text;
  int at = nextWidth;
  // From "no" to "n", one blank covers the old glyph and the cursor then steps back over it.
  if (shownWidth > nextWidth) {
    out.append(static_cast<std::size_t>(shownWidth - nextWidth), ' ');
    at = shownWidth;
  }
  cursor_ = cursorColumn - offset_;
  Back(out, at - cursor_);
  shown_ = std::move(next);
}

void EchoedLine::Finish(std::string_view line, std::string& out) {
  const std::vector<Glyph> glyphs = VisibleGlyphs(line);
  // Only the counts are compared, so the line must be the one last shown.
  if (offset_ == 0 && glyphs.size() == shown_.size()) {
    WriteBetween(shown_, cursor_, Width(shown_, shown_.size()), out);
  } else {  // written whole over the part shown, wrapped by the terminal
    Back(out, cursor_);
    for (const Glyph& glyph : glyphs) out += glyph.text;
  }
  shown_.clear();
  cursor_ = 0;
  offset_ = 0;
}

}  // namespace korqun
