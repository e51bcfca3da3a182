#include "console/text/cell.h"

#include <deque>
#include <optional>
#include <unordered_map>

#include "console/text/glyphs.h"

namespace korqun {
namespace {

// The glyphs of more than one code point, numbered in the order they came.
class Clusters {
 public:
  // The number of the glyph, added when it is new and there is room.
  std::optional<std::uint32_t> Number(std::string_view glyph) {
    if (auto found = numbers_.find(glyph); found != numbers_.end()) return found->second;
    if (glyph.size() > Cell::kLongestCluster || texts_.size() >= Cell::kMostClusters ||
        bytes_ + glyph.size() > Cell::kMostClusterBytes) {
      return std::nullopt;
    }
    const std::string& kept = texts_.emplace_back(glyph);
    bytes_ += kept.size();
    const auto number = static_cast<std::uint32_t>(texts_.size() - 1);
    numbers_.emplace(kept, number);
    return number;
  }
  std::string_view Text(std::uint32_t number) const { return texts_[number]; }

 private:
  std::deque<std::string> texts_;  // a deque: the views the map keys hold stay valid
  std::unordered_map<std::string_view, std::uint32_t> numbers_;
  std::size_t bytes_ = 0;
};

Clusters& TheClusters() {
  static Clusters* clusters = new Clusters;  // for the whole run, also while exit() runs
  return *clusters;
}

}  // namespace

Cell::Cell(std::string_view glyph, int width, CellStyle style)
    : bits_(static_cast<std::uint32_t>(width & 3) << kWidthShift) {
  SetStyle(style);
  SetGlyph(glyph);
}

void Cell::SetGlyph(std::string_view glyph) {
  char32_t codePoint = 0;
  std::uint32_t code = 0;
  if (!glyph.empty() && DecodeUtf8(glyph, codePoint) == glyph.size()) {
    code = codePoint;
  } else if (!glyph.empty()) {
    // A glyph the table has no room for keeps its first character alone.
    std::optional<std::uint32_t> number = TheClusters().Number(glyph);
    if (number) {
      code = kLastCodePoint + 1 + *number;
    } else if (DecodeUtf8(glyph, codePoint) > 0) {
      code = codePoint;
    } else {
      code = '?';
    }
  }
  bits_ = (bits_ & ~kCodeMask) | code;
}

void Cell::SetStyle(CellStyle style) {
  bits_ = style == CellStyle::kStatus ? bits_ | kStatusBit : bits_ & ~kStatusBit;
}

void Cell::AppendGlyph(std::string& out) const {
  const std::uint32_t code = Code();
  if (code == 0) return;
  if (code > kLastCodePoint) {
    out += TheClusters().Text(code - kLastCodePoint - 1);
  } else {
    AppendUtf8(out, code);
  }
}

std::string Cell::Glyph() const {
  std::string glyph;
  AppendGlyph(glyph);
  return glyph;
}

void Cell::Join(std::string_view mark) {
  std::string joined = Glyph();
  if (joined.size() + mark.size() > kLongestCluster) return;
  joined += mark;
  if (TheClusters().Number(joined)) SetGlyph(joined);
}

}  // namespace korqun
