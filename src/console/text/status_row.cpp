#include "console/text/status_row.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/text/visible_text.h"

namespace korqun {
namespace {

const Cell kStatusBlank{" ", 1, CellStyle::kStatus};

// How a row takes a tab: as blanks to the next multiple of eight (glyphs),
// or as one cell holding it (the plain lines' bytes).
enum class Tabs { kToNextStop, kOneCell };

// The bytes form of a text one byte at a time, each byte a glyph of one column.
class ByteGlyphs {
 public:
  explicit ByteGlyphs(std::string_view text) { AppendVisibleBytes(visible_, text); }
  bool Next(Glyph& glyph) {
    if (at_ >= visible_.size()) return false;
    glyph.text.assign(1, visible_[at_]);
    glyph.width = 1;
    glyph.source = at_++;
    return true;
  }

 private:
  std::string visible_;
  std::size_t at_ = 0;
};

// Places the glyphs a source hands out into row from `column` on, no further
// than column `last`. Returns the first glyph that did not fit, if any; the
// rest stay in the source.
template <class Glyphs>
std::optional<Glyph> PlaceInRow(std::vector<Cell>& row, int column, int last, Glyphs& glyphs,
                                Tabs tabs) {
  const int first = column;
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (column > last) return glyph;
    if (tabs == Tabs::kToNextStop && glyph.text == "\t") {
      int stop = column + 8 - (column - 1) % 8;
      for (; column < stop && column <= last; ++column) row[column - 1] = kStatusBlank;
      continue;
    }
    if (glyph.width == 0) {
      if (column == first) continue;  // nothing before it to join
      int previous = column - 1;
      if (row[previous - 1].Width() == 0 && previous > 1) --previous;
      row[previous - 1].Join(glyph.text);
      continue;
    }
    if (column + glyph.width - 1 > last) return glyph;
    row[column - 1] = Cell{glyph.text, glyph.width, CellStyle::kStatus};
    if (glyph.width == 2) row[column] = Cell{"", 0, CellStyle::kStatus};
    column += glyph.width;
  }
  return std::nullopt;
}

// A wide glyph that lost one of its halves to an overlay loses the other too.
void MendWideGlyphs(std::vector<Cell>& row) {
  const std::size_t width = row.size();
  for (std::size_t i = 0; i < width; ++i) {
    bool orphan = (row[i].Width() == 2 && (i + 1 == width || row[i + 1].Width() != 0)) ||
                  (row[i].Width() == 0 && (i == 0 || row[i - 1].Width() != 2));
    if (orphan) row[i] = kStatusBlank;
  }
}

// Where the score part starts on a row of that width.
int ScoreStart(const StatusLine& status, int width) {
  return std::max(1, status.scoreColumn + width - kScreenColumns);
}

}  // namespace

StatusLayout LayOutStatusLine(const StatusLine& status, int width) {
  StatusLayout layout;
  layout.row.assign(static_cast<std::size_t>(std::max(width, 1)), kStatusBlank);
  width = static_cast<int>(layout.row.size());
  const int scoreStart = ScoreStart(status, width);
  const bool wide = width >= kScreenColumns;
  GlyphStream title(status.title);
  std::optional<Glyph> left =
      PlaceInRow(layout.row, 2, wide ? width : scoreStart - 1, title, Tabs::kToNextStop);
  if (wide && left) {
    layout.runOn.push_back(std::move(*left));
    for (Glyph glyph; title.Next(glyph);) layout.runOn.push_back(std::move(glyph));
  }
  GlyphStream score(status.scorePart);
  PlaceInRow(layout.row, scoreStart, width, score, Tabs::kToNextStop);
  MendWideGlyphs(layout.row);
  return layout;
}

std::string StatusRowText(const StatusLine& status) {
  std::string text;
  for (const Cell& cell : LayOutStatusLine(status, kScreenColumns).row) cell.AppendGlyph(text);
  return text;
}

std::string PlainStatusRow(const StatusLine& status) {
  std::vector<Cell> row(kScreenColumns, kStatusBlank);
  ByteGlyphs title(status.title);
  PlaceInRow(row, 2, kScreenColumns, title, Tabs::kOneCell);
  ByteGlyphs score(status.scorePart);
  PlaceInRow(row, ScoreStart(status, kScreenColumns), kScreenColumns, score, Tabs::kOneCell);
  std::string text;
  for (const Cell& cell : row) cell.AppendGlyph(text);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

namespace {

std::string_view TrimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The score part is "|", the score, "/", the maximum and a blank.
std::string SpokenStatusLine(const StatusLine& status) {
  std::string_view part = TrimmedBlanks(status.scorePart);
  if (part.starts_with('|')) part.remove_prefix(1);
  const std::size_t slash = part.find('/');
  std::string score = "score " + std::string(TrimmedBlanks(part.substr(0, slash)));
  if (slash != std::string_view::npos)
    score += " of " + std::string(TrimmedBlanks(part.substr(slash + 1)));
  return status.title.empty() ? score : std::string(status.title) + ", " + score;
}

}  // namespace korqun
