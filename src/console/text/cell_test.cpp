#include "console/text/cell.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(CellTest, KeepsEachGlyphWithItsWidthAndStyle) {
  struct Case {
    std::string glyph;
    int width;
    bool cluster;
  } cases[] = {
      {" ", 1, false},
      {"a", 1, false},
      {"\xC3\xA9", 1, false},          // é, one code point
      {"\xE4\xB8\xAD", 2, false},      // a wide glyph
      {"", 0, false},                  // its right half
      {"e\xCC\x81", 1, true},          // e and a joined mark
      {"\xE9", 1, true},               // a byte of the plain lines' form, no UTF-8
      {"\xF0\x9F\x98\x80", 2, false},  // four bytes
  };
  for (const Case& c : cases) {
    for (CellStyle style : {CellStyle::kText, CellStyle::kStatus}) {
      const Cell cell(c.glyph, c.width, style);
      EXPECT_EQ(cell.Glyph(), c.glyph);
      EXPECT_EQ(cell.Width(), c.width) << c.glyph;
      EXPECT_EQ(cell.Style(), style) << c.glyph;
      EXPECT_EQ(cell.IsCluster(), c.cluster) << c.glyph;
      EXPECT_EQ(cell, Cell(c.glyph, c.width, style)) << c.glyph;  // the same cluster, too
    }
  }
  EXPECT_EQ(Cell(), Cell(" ", 1));
  EXPECT_NE(Cell("a", 1), Cell("a", 1, CellStyle::kStatus));
  EXPECT_NE(Cell("e\xCC\x81", 1), Cell("e\xCC\x80", 1));
}

TEST(CellTest, JoinsMarksUpToItsLongestGlyph) {
  Cell cell("a", 1, CellStyle::kStatus);
  cell.Join("\xCC\x81");
  EXPECT_EQ(cell.Glyph(), "a\xCC\x81");
  EXPECT_EQ(cell, Cell("a\xCC\x81", 1, CellStyle::kStatus));
  std::string longest = "a";
  while (longest.size() + 2 <= Cell::kLongestCluster) {
    cell.Join("\xCC\x80");
    longest = cell.Glyph();
  }
  cell.Join("\xCC\x80");  // one mark too many: left off
  EXPECT_EQ(cell.Glyph(), longest);
  EXPECT_LE(longest.size(), Cell::kLongestCluster);
  EXPECT_EQ(cell.Style(), CellStyle::kStatus);
}

}  // namespace
}  // namespace korqun
