#include "console/text/line_editor.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text/keys.h"

namespace korqun {
namespace {

// Runs the bytes through the key decoder and the editor, the way typing does.
struct Typed {
  std::string line;
  std::size_t cursor;
  LineEditor::Outcome outcome;
};

Typed Type(const LineHistory& history, std::string_view bytes) {
  LineEditor editor(history);
  LineEditor::Outcome outcome = LineEditor::Outcome::kEditing;
  while (!bytes.empty() && outcome == LineEditor::Outcome::kEditing) {
    Key key;
    std::size_t used = DecodeKey(bytes, false, key);
    bytes.remove_prefix(used);
    outcome = editor.Apply(key);
  }
  return {editor.Line(), editor.Cursor(), outcome};
}

TEST(LineEditorTest, EditsAtTheCursor) {
  struct Case {
    std::string keys;
    std::string line;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"look", "look", 4},
      {"lok\x1B[Do", "look", 3},
      {"look\x7F\x7F", "lo", 2},
      {"look\x1B[D\x1B[D\x7F", "lok", 1},
      {"look\x01\x1B[3~", "ook", 0},              // Ctrl-A, Delete
      {"ook\x1B[Hl", "look", 1},                  // Home
      {"look\x01\x05!", "look!", 5},              // Ctrl-A, Ctrl-E
      {"lo\x1B[F\x1B[4~k", "lok", 3},             // End keys
      {"get lamp\x1B[D\x1B[D\x15", "mp", 0},      // Ctrl-U kills to the start
      {"get lamp\x01\x1B[C\x1B[C\x0B", "ge", 2},  // Ctrl-K kills to the end
      {"get the lamp\x17", "get the ", 8},        // Ctrl-W: the word before
      {"get the   \x17", "get ", 4},              // and the blanks after it
      {"ab\x01\x04", "b", 0},                     // Ctrl-D deletes under the cursor
      {"\x7F\x1B[D\x1B[3~x", "x", 1},             // nothing to delete or pass
      {"caf\xC3\xA9\x7F", "caf", 3},              // a UTF-8 character goes whole
      {"\xC3\xA9\xC3\xA9\x1B[Dx", "\xC3\xA9x\xC3\xA9", 3},
      {"a\xE9\x7F", "a", 1},                // a stray byte goes alone
      {"ab\x1B[2~\x1BOP\x1Bxc", "abc", 3},  // other keys are ignored
      {"a\tb", "ab", 2},                    // so is Tab
  };
  LineHistory history;
  for (const Case& c : cases) {
    Typed typed = Type(history, c.keys);
    EXPECT_EQ(typed.line, c.line) << c.keys;
    EXPECT_EQ(typed.cursor, c.cursor) << c.keys;
    EXPECT_EQ(typed.outcome, LineEditor::Outcome::kEditing) << c.keys;
  }
}

TEST(LineEditorTest, EnterEndsTheLineAndCtrlDEndsTheInputOnlyWhenEmpty) {
  LineHistory history;
  EXPECT_EQ(Type(history, "look\rmore").outcome, LineEditor::Outcome::kDone);
  EXPECT_EQ(Type(history, "look\rmore").line, "look");
  EXPECT_EQ(Type(history, "\x04").outcome, LineEditor::Outcome::kEndOfInput);
  EXPECT_EQ(Type(history, "a\x7F\x04").outcome, LineEditor::Outcome::kEndOfInput);
  EXPECT_EQ(Type(history, "a\x04").outcome, LineEditor::Outcome::kEditing);
}

TEST(LineEditorTest, HistoryBrowsesEarlierLinesAndKeepsTheDraft) {
  LineHistory history;
  for (const char* line : {"look", "look", "", "north", "look"}) history.Add(line);
  EXPECT_EQ(history.Lines(), (std::deque<std::string>{"look", "north", "look"}));

  struct Case {
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"\x1B[A", "look"},
      {"\x1B[A\x1B[A", "north"},
      {"\x1B[A\x1B[A\x1B[A\x1B[A", "look"},  // stops at the oldest
      {"dra\x1B[A\x1B[B", "dra"},            // back down to the draft
      {"\x1B[B", ""},
      {"\x1B[A\x1B[A!", "north!"},
      {"\x10\x10\x0E", "look"},  // Ctrl-P, Ctrl-P, Ctrl-N
  };
  for (const Case& c : cases) EXPECT_EQ(Type(history, c.keys).line, c.line) << c.keys;
}

// The edited line holds at most kLongestTypedLine bytes: text beyond is not
// taken, and editing goes on. The history keeps the latest lines only.
TEST(LineEditorTest, TakesNoMoreThanTheLongestLine) {
  LineHistory history;
  const std::string most(kLongestTypedLine - 1, 'm');
  EXPECT_EQ(Type(history, most + "ab\x7F" + "c").line, most + "c");
  EXPECT_EQ(Type(history, most + "\xC3\xA9").line, most);  // a character is taken whole or not
  // Full, the line still edits: Ctrl-A, Ctrl-D, then a character fits again.
  EXPECT_EQ(Type(history, most + "ab\x01\x04<").line,
            "<" + std::string(kLongestTypedLine - 2, 'm') + "a");

  for (int i = 0; i < 100; ++i)
    history.Add(std::to_string(i) + std::string(kLongestTypedLine - 3, 'h'));
  std::size_t bytes = 0;
  for (const std::string& line : history.Lines()) bytes += line.size();
  EXPECT_LE(bytes, LineHistory::kMostBytes);
  EXPECT_EQ(history.Lines().back().substr(0, 2), "99");
}

}  // namespace
}  // namespace korqun
