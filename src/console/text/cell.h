// One cell of a row of glyphs (the terminal's screen, the status row) in
// four bytes, so that a screen of any size stays small: the glyph's code
// point, its width and its style. A glyph that is more than one code point
// (one with marks joined to it) or no UTF-8 at all (a byte of the plain
// lines' form) is kept once for the whole run in a table of such clusters,
// and the cell holds its number there. The table is bounded: a glyph longer
// than kLongestCluster bytes takes no more marks, and once the table holds
// kMostClusters glyphs (or kMostClusterBytes) a mark that would make a new
// one is left off, the glyph shown without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korqun {

enum class CellStyle : std::uint8_t { kText, kStatus };

class Cell {
 public:
  static constexpr std::size_t kLongestCluster = 32;
  static constexpr std::size_t kMostClusters = 65536;
  static constexpr std::size_t kMostClusterBytes = 1024 * 1024;

  // A blank in the text style.
  Cell() = default;
  // A glyph (UTF-8, or any bytes) of 1 or 2 columns; an empty one of width 0
  // is the right half of a wide glyph.
  Cell(std::string_view glyph, int width, CellStyle style = CellStyle::kText);

  std::string Glyph() const;
  void AppendGlyph(std::string& out) const;
  int Width() const { return static_cast<int>((bits_ >> kWidthShift) & 3u); }
  CellStyle Style() const {
    return (bits_ & kStatusBit) != 0 ? CellStyle::kStatus : CellStyle::kText;
  }
  void SetStyle(CellStyle style);
  // The glyph's one code point: 0 for none (the right half of a wide glyph)
  // and for a cluster.
  char32_t Character() const { return IsCluster() ? 0 : Code(); }
  // Whether the glyph is the one character c.
  bool Is(char32_t c) const { return Code() == c; }
  // Whether the glyph is more than one code point (or no UTF-8).
  bool IsCluster() const { return Code() > kLastCodePoint; }
  // Joins a mark (a glyph of no width) to the glyph, within the bounds above.
  void Join(std::string_view mark);

  bool operator==(const Cell&) const = default;

 private:
  static constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
  static constexpr std::uint32_t kCodeMask = 0x1FFFFF;
  static constexpr int kWidthShift = 21;
  static constexpr std::uint32_t kStatusBit = 1u << 23;

  std::uint32_t Code() const { return bits_ & kCodeMask; }
  void SetGlyph(std::string_view glyph);

  // The code (a code point; 0 for none; past kLastCodePoint a cluster's
  // number), the width in two bits, the style in one.
  std::uint32_t bits_ = ' ' | 1u << kWidthShift;
};
static_assert(sizeof(Cell) == 4);

}  // namespace korqun
