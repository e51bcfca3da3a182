/*
 * Checks DecodeKey, which takes one key from the front of a byte string and returns how many bytes
 * it used. Its second argument says whether more bytes may still come: a whole key must be given
 * even when it is true, while a cut one gives 0 until it is false. A sequence that goes on without
 * end must still give a key, or a reader waiting for the rest would take no more keys.
 */
#include "console/text/keys.h"

#include <gtest/gtest.h>

namespace korqun {
namespace {

// For the keys told by their kind alone: the text stays empty and the control byte zero.
Key Named(KeyKind kind) {
  return Key{kind, {}, 0};
}

TEST(DecodeKeyTest, TakesOneWholeKey) {
  struct Case {
    std::string bytes;
    Key key;
    // Bytes after the key are not counted: "\x1B[3~x" gives 4, which leaves the x for the next
    // call.
    std::size_t used;
  };
  const Case cases[] = {
      {"a", Key{KeyKind::kText, "a", 0}, 1},
      {"ab", Key{KeyKind::kText, "a", 0}, 1},
      {"\xC3\xA9x", Key{KeyKind::kText, "\xC3\xA9", 0}, 2},
      {"\xE9x", Key{KeyKind::kText, "\xE9", 0}, 1},  // a stray byte is typed as it is
      {"\r", Named(KeyKind::kEnter), 1},
      {"\n", Named(KeyKind::kEnter), 1},
      {"\x7F", Named(KeyKind::kBackspace), 1},
      {"\x08", Named(KeyKind::kBackspace), 1},
      {"\x01", Key{KeyKind::kControl, {}, '\x01'}, 1},
      {"\x1B[A", Named(KeyKind::kUp), 3},
      {"\x1B[B", Named(KeyKind::kDown), 3},
      {"\x1B[C", Named(KeyKind::kRight), 3},
      {"\x1B[D", Named(KeyKind::kLeft), 3},
      {"\x1BOA", Named(KeyKind::kUp), 3},
      {"\x1B[1;5C", Named(KeyKind::kRight), 6},
      {"\x1B[H", Named(KeyKind::kHome), 3},
      {"\x1BOF", Named(KeyKind::kEnd), 3},
      {"\x1B[1~", Named(KeyKind::kHome), 4},
      {"\x1B[7~", Named(KeyKind::kHome), 4},
      {"\x1B[4~", Named(KeyKind::kEnd), 4},
      {"\x1B[3~x", Named(KeyKind::kDelete), 4},
      {"\x1B[5~", Named(KeyKind::kPageUp), 4},
      {"\x1B[6~", Named(KeyKind::kPageDown), 4},
      {"\x1B[5;2~", Named(KeyKind::kPageUp), 6},  // with Shift
      {"\x1B[6;2~", Named(KeyKind::kPageDown), 6},
      {"\x1B[200~ab", Named(KeyKind::kPasteStart), 6},
      {"\x1B[201~", Named(KeyKind::kPasteEnd), 6},
      {"\x1B[202~", Named(KeyKind::kOther), 6},
      // A key number of any length is read without overflowing: 2^32 + 3 is
      // not Delete.
      {"\x1B[99999999999~", Named(KeyKind::kOther), 14},
      {"\x1B[4294967299~", Named(KeyKind::kOther), 13},
      {"\x1B[00000000000000000003~", Named(KeyKind::kDelete), 23},
      {"\x1B[15~", Named(KeyKind::kOther), 5},  // F5
      {"\x1B[2~", Named(KeyKind::kOther), 4},   // Insert
      {"\x1BOP", Named(KeyKind::kOther), 3},    // F1
      {"\x1Bx", Named(KeyKind::kOther), 2},     // Alt-x
      {"\x1B\x1B[A", Named(KeyKind::kEscape), 1},
      {"\x1B[1\x01", Named(KeyKind::kOther),
       3},  // broken off: the control byte is a key of its own
  };
  for (const Case& c : cases) {
    Key key;
    EXPECT_EQ(DecodeKey(c.bytes, true, key), c.used) << c.bytes;
    EXPECT_EQ(key, c.key) << c.bytes;
  }
}

TEST(DecodeKeyTest, WaitsForTheRestOfACutSequenceUnlessNoMoreCanCome) {
  struct Case {
    std::string bytes;
    // What the bytes give once no more can come: for "\xE4\xB8" only "\xE4", a stray byte as text.
    Key finalKey;
  };
  const Case cases[] = {
      {"\x1B", Named(KeyKind::kEscape)},        {"\x1B[", Named(KeyKind::kOther)},
      {"\x1B[1;5", Named(KeyKind::kOther)},     {"\x1BO", Named(KeyKind::kOther)},
      {"\xC3", Key{KeyKind::kText, "\xC3", 0}}, {"\xE4\xB8", Key{KeyKind::kText, "\xE4", 0}},
  };
  for (const Case& c : cases) {
    Key key;
    EXPECT_EQ(DecodeKey(c.bytes, true, key), 0u) << c.bytes;
    std::size_t used = DecodeKey(c.bytes, false, key);
    // A caller that removes the used bytes and loops until none are left would never end on 0.
    EXPECT_GT(used, 0u) << c.bytes;
    EXPECT_EQ(key, c.finalKey) << c.bytes;
  }
}

TEST(DecodeKeyTest, EndlessSequencesAreCutAtALimit) {
  // ESC, [ and 100 digits without a final byte, 102 bytes in all: a key must come before the end
  // is reached, although more bytes could follow.
  std::string bytes = "\x1B[" + std::string(100, '1');
  Key key;
  std::size_t used = DecodeKey(bytes, true, key);
  EXPECT_GT(used, 0u);
  EXPECT_LT(used, bytes.size());
  EXPECT_EQ(key.kind, KeyKind::kOther);
}

}  // namespace
}  // namespace korqun
