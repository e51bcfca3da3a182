#include "console/text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(VisibleTextTest, TheBytesFormKeepsHighBytesAndTheUtf8FormNeverDoesHarm) {
  const struct {
    std::string text;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"a\x1B[1m\xE9", "a^[[1m\xE9", "a^[[1m\xCE\x98"},  // not UTF-8: 0xE9 is a CP437 Theta
      {"caf\xC3\xA9\x7F", "caf\xC3\xA9^?", "caf\xC3\xA9^?"},
      {"tab\there\r\n", "tab\there^M^J", "tab\there^M^J"},
      {"\xC2\x9B"
       "2J",
       "\xC2\x9B"
       "2J",
       "M-^[2J"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleText(c.text, false), c.bytes) << c.text;
    EXPECT_EQ(VisibleText(c.text, true), c.utf8) << c.text;
    EXPECT_EQ(VisibleUtf8(c.text), c.utf8) << c.text;
  }
}

// Long texts are looked at eight bytes at a time: every byte, at every place
// of such a stretch and among high bytes, shows as it does on its own.
TEST(VisibleTextTest, TheBytesFormShowsEachByteWhereverItStands) {
  for (const char filler : {'a', '\x80', '\xA0', '\xFF'}) {
    for (std::size_t length = 1; length <= 24; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        for (int value = 0; value < 256; ++value) {
          std::string text(length, filler);
          text[at] = static_cast<char>(value);
          std::string expected;
          for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (IsControlByte(byte)) {
              expected += '^';
              expected += byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
            } else {
              expected += c;
            }
          }
          ASSERT_EQ(VisibleText(text, false), expected) << "byte " << value << " at " << at;
        }
      }
    }
  }
}

// The columns a text takes on one row, as the web page's cursor counts them.
TEST(VisibleTextTest, TheUtf8FormTellsTheColumnsItTakes) {
  const struct {
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\tb", 3},           // a tab counts as one
      {"\x1B", 2},           // ^[
      {"\xE4\xB8\xAD!", 3},  // a wide glyph takes two
      {"e\xCC\x81", 1},      // a combining mark none
      {"\xC2\x85", 4},       // M-^E
  };
  for (const auto& c : cases) {
    std::string out = "kept";
    EXPECT_EQ(AppendVisibleUtf8(out, c.text), c.columns) << c.text;
    EXPECT_EQ(out, "kept" + VisibleUtf8(c.text)) << c.text;
  }
}

}  // namespace
}  // namespace korqun
