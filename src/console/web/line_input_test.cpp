/*
 * Checks the field editing and the decoding of page messages with tables of cases. The first two
 * tests give each case a new WebLineInput, so what one case leaves in the editor can't reach the
 * next. The history test instead keeps one object through all its steps, since a step depends on
 * the line and history position left by the one before. The decoding test needs no editor: it
 * compares the parts of each PageInput with the expected ones.
 */
#include "console/web/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/web/page.h"

namespace korqun {
namespace {

// Keeps the low five bits, as the decoder does for a named control key: 'U' is 0x55 and becomes
// 0x15.
Key Control(char letter) {
  return Key{KeyKind::kControl, {}, static_cast<char>(letter & 0x1F)};
}
const Key kEnter{KeyKind::kEnter, {}, 0};
const Key kUp{KeyKind::kUp, {}, 0};
const Key kDown{KeyKind::kDown, {}, 0};

TEST(WebLineInputTest, TerminalKeysEditTheFieldsTextAtItsCursor) {
  struct Case {
    std::string field;
    std::size_t cursor;
    Key key;
    std::string line;
    std::size_t lineCursor;
  };
  // In the fourth case Ctrl-W at 7 removes bytes 4 to 6, "the", and leaves the spaces on both
  // sides, so the cursor ends at 4.
  const Case cases[] = {
      {"get lamp", 4, Control('U'), "lamp", 0},
      {"get lamp", 3, Control('K'), "get", 3},
      {"get the lamp", 12, Control('W'), "get the ", 8},
      {"get the lamp", 7, Control('W'), "get  lamp", 4},
      {"look", 2, Control('A'), "look", 0},
      {"look", 1, Control('E'), "look", 4},
      {"look", 2, Control('B'), "look", 1},
      {"look", 2, Control('F'), "look", 3},
      {"look", 1, Control('D'), "lok", 1},
      {"", 0, Control('D'), "", 0},  // nothing ends: a page has no end of input
      // Byte offsets: the cursor after "caf\xC3\xA9" is 5.
      {"caf\xC3\xA9 au lait", 5, Control('U'), " au lait", 0},
      {"caf\xC3\xA9", 5, Control('B'), "caf\xC3\xA9", 3},
      {"\xF0\x9F\x8C\x8A sea", 4, Control('K'), "\xF0\x9F\x8C\x8A", 4},
  };
  LineHistory history;
  for (const Case& c : cases) {
    WebLineInput input(history);
    // False for every case: none of these keys may end the line.
    EXPECT_FALSE(input.Apply(c.field, c.cursor, c.key)) << c.field;
    EXPECT_EQ(input.Line(), c.line) << c.field;
    EXPECT_EQ(input.Cursor(), c.lineCursor) << c.field;
  }
}

// Whatever the field turned a line into between two keys, Enter takes the
// field's text as it is.
TEST(WebLineInputTest, EnterTakesWhatTheFieldHolds) {
  struct Case {
    std::string before;
    std::string after;
  };
  // Repeated text such as "abab" to "ab" matches from both ends; the prefix takes 2 bytes and
  // leaves none for the suffix, so the last 2 are deleted.
  const Case cases[] = {
      {"", "north"},
      {"take key", "take the key"},
      {"take the key", "take key"},
      {"take key", ""},
      {"key", "take key"},
      {"take", "take it"},
      {"caf\xC3\xA9", "caf\xC3\xA8"},  // the two share their first byte
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA8t\xC3\xA8"},
      {"a\xF0\x9F\x8C\x8A"
       "b",
       "a\xF0\x9F\x8C\x8B"
       "b"},
      {"aaa", "aa"},
      {"abab", "ab"},
  };
  LineHistory history;
  for (const Case& c : cases) {
    WebLineInput input(history);
    // The editor starts empty, so this loads the old text; Ctrl-E at its end changes nothing.
    input.Apply(c.before, c.before.size(), Control('E'));
    // With the cursor at 0, Enter must still take the whole field, not just the part before the
    // cursor.
    EXPECT_TRUE(input.Apply(c.after, 0, kEnter)) << c.before << " -> " << c.after;
    EXPECT_EQ(input.Line(), c.after) << c.before << " -> " << c.after;
  }
}

TEST(WebLineInputTest, UpAndDownBrowseTheHistoryAsInATerminal) {
  LineHistory history;
  history.Add("look");
  history.Add("take key");
  WebLineInput input(history);
  struct Step {
    std::string field;  // what the field holds when the key comes
    Key key;
    std::string line;  // what the field shows afterwards
  };
  const std::vector<Step> steps = {
      {"op", kUp, "take key"},     {"take key", kUp, "look"}, {"look", kDown, "take key"},
      {"take keys", kDown, "op"},  // an edited entry gives way to the line typed
      {"op", kUp, "take key"},     // and the history keeps its own
      {"take key", kDown, "op"},   {"op", kDown, "op"},       {"open", kUp, "take key"},
      {"take key", kDown, "open"},
  };
  for (const Step& step : steps) {
    // The field's text goes in before the key, so "take keys" first edits the recalled line and
    // Down then leaves it for "op".
    input.Apply(step.field, step.field.size(), step.key);
    EXPECT_EQ(input.Line(), step.line) << step.field;
    EXPECT_EQ(input.Cursor(), step.line.size()) << step.field;
  }
}

TEST(PageInputTest, DecodesWhatThePageSends) {
  struct Case {
    std::string sent;
    PageInput::Kind kind;
    KeyKind key;
    char control;
    std::string field;
    std::size_t cursor;
  };
  // Only the first two newlines separate parts, so a later one stays in the field. A cursor of 99
  // or x over "ab" becomes 2, the field's length.
  const Case cases[] = {
      {"Key", PageInput::Kind::kKey, KeyKind::kOther, 0, "", 0},
      {"Tap", PageInput::Kind::kTap, KeyKind::kOther, 0, "", 0},
      {"Enter\n3\nlook", PageInput::Kind::kLineKey, KeyKind::kEnter, 0, "look", 3},
      {"Up\n0\n", PageInput::Kind::kLineKey, KeyKind::kUp, 0, "", 0},
      {"Down\n2\nab", PageInput::Kind::kLineKey, KeyKind::kDown, 0, "ab", 2},
      {"Ctrl-U\n1\nab", PageInput::Kind::kLineKey, KeyKind::kControl, 0x15, "ab", 1},
      {"Ctrl-W\n0\n", PageInput::Kind::kLineKey, KeyKind::kControl, 0x17, "", 0},
      {"Enter\n2\na\nb", PageInput::Kind::kLineKey, KeyKind::kEnter, 0, "a\nb", 2},
      {"Enter\n99\nab", PageInput::Kind::kLineKey, KeyKind::kEnter, 0, "ab", 2},
      {"Enter\nx\nab", PageInput::Kind::kLineKey, KeyKind::kEnter, 0, "ab", 2},
      {"Ctrl-1\n0\n", PageInput::Kind::kLineKey, KeyKind::kOther, 0, "", 0},
      {"Ctrl-u\n0\n", PageInput::Kind::kLineKey, KeyKind::kOther, 0, "", 0},
      {"", PageInput::Kind::kLineKey, KeyKind::kOther, 0, "", 0},
  };
  for (const Case& c : cases) {
    PageInput input = DecodePageInput(c.sent);
    EXPECT_EQ(input.kind, c.kind) << c.sent;
    EXPECT_EQ(input.key.kind, c.key) << c.sent;
    EXPECT_EQ(input.key.control, c.control) << c.sent;
    EXPECT_EQ(input.field, c.field) << c.sent;
    EXPECT_EQ(input.cursor, c.cursor) << c.sent;
  }
}

}  // namespace
}  // namespace korqun
