#include "console/text/glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

std::string Shown(std::string_view text) {
  std::string out;
  for (const Glyph& glyph : VisibleGlyphs(text)) out += glyph.text;
  return out;
}

TEST(VisibleGlyphsTest, ShowsEveryTextAsHarmlessGlyphs) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // valid UTF-8 stays UTF-8
      {"caf\xE9", "caf\xCE\x98"},      // not UTF-8: 0xE9 is a CP437 Theta
      {"\x1B[31mred", "^[[31mred"},    // ESC in caret form
      {std::string("a\0b", 3), "a^@b"},
      {"del\x7F", "del^?"},
      {"tab\tkept", "tab\tkept"},
      {"line\nend\r", "line^Jend^M"},
      {"\xC2\x9B"
       "2J",
       "M-^[2J"},  // C1 CSI inside UTF-8
      {"\xC2\x85", "M-^E"},
      {"\xB0\xB1\xB2\xDB", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88"},  // CP437 blocks
      {"\x9B"
       "2J",
       "\xC2\xA2"
       "2J"},  // a lone 0x9B is CP437, not CSI
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\xE2\x80\xAE"
       "evil",
       "\xEF\xBF\xBD"
       "evil"},  // bidi override replaced
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.text), c.shown) << c.text;
}

TEST(VisibleGlyphsTest, OneInvalidByteTurnsTheWholeTextToCodePage437) {
  // The valid-looking pair C3 A9 is shown byte by byte once the text is not UTF-8.
  EXPECT_EQ(Shown("\xC3\xA9\xFF"), "\xE2\x94\x9C\xE2\x8C\x90\xC2\xA0");
}

TEST(DecodeUtf8Test, RejectsMalformedSequences) {
  const char* invalid[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                           "\xC3",     "\xE2\x82",     "\x80",         "\xFE"};
  for (const char* text : invalid) {
    char32_t codePoint;
    EXPECT_EQ(DecodeUtf8(text, codePoint), 0u) << text;
    EXPECT_FALSE(IsValidUtf8(text)) << text;
  }
  char32_t codePoint = 0;
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", codePoint), 4u);
  EXPECT_EQ(codePoint, U'\U0001F600');
}

TEST(VisibleGlyphsTest, WidthsAndSourcesFollowTheGlyphs) {
  std::vector<Glyph> glyphs = VisibleGlyphs(
      "a\xE4\xB8\xAD"
      "e\xCC\x81\x01");
  ASSERT_EQ(glyphs.size(), 6u);
  EXPECT_EQ(glyphs[0].width, 1);
  EXPECT_EQ(glyphs[1].width, 2);  // CJK ideograph
  EXPECT_EQ(glyphs[1].source, 1u);
  EXPECT_EQ(glyphs[2].source, 4u);
  EXPECT_EQ(glyphs[3].width, 0);  // combining acute accent
  EXPECT_EQ(glyphs[4].text + glyphs[5].text, "^A");
  EXPECT_EQ(glyphs[5].source, 7u);
}

TEST(Cp437Test, MapsTheHighHalf) {
  EXPECT_EQ(Cp437CodePoint(0x80), U'\u00C7');
  EXPECT_EQ(Cp437CodePoint(0xC4), U'\u2500');
  EXPECT_EQ(Cp437CodePoint(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437CodePoint(0xFF), U'\u00A0');
  EXPECT_EQ(Cp437CodePoint('A'), U'A');
}

}  // namespace
}  // namespace korqun
