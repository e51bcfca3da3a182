// The script line reader: comment lines skipped, the end of the file
// reported to the reader, the armed reaction left as it is.
#include "gamefiles/game_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace korqun {
namespace {

using Lines = std::vector<std::string>;

TEST(ReadScriptLineTest, SkipsCommentLinesAndSignalsTheEnd) {
  const struct {
    std::string content;
    Lines lines;  // what the reader hands back before the end
  } cases[] = {
      {"#c\r\nline\r\n#x\r\n", {"line"}},  // trailing comments: the end comes at once
      {"#\r\n # not\r\n\r\nb  \r\n", {" # not", "", "b  "}},
      {"#only\r\n#comments", {}},
      {"", {}},
      {"a\nb\n", {"a\nb\n"}},
      {"#a\nb\r\nc\r\n", {"c"}},  // the whole "#a\nb" line is a comment
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.AddFile("f", c.content);
    GameFile file(t.game, GameFilePath{"f", {}}, Access::kRead);
    // As LOAD reads a saved game: its own reaction stays armed.
    t.game.ArmReaction(Reaction::kSaveNotFound);
    for (const std::string& expected : c.lines) {
      EXPECT_EQ(ReadScriptLineView(t.game, file), expected) << testing::PrintToString(c.content);
    }
    EXPECT_EQ(ReadScriptLineView(t.game, file), std::nullopt) << testing::PrintToString(c.content);
    EXPECT_EQ(t.game.armedReaction, Reaction::kSaveNotFound);
    // Reading past the end goes on giving the end, or the empty text; nothing
    // is printed.
    EXPECT_EQ(ReadScriptLine(t.game, file), "");
    EXPECT_EQ(ReadScriptLineView(t.game, file), std::nullopt);
    EXPECT_EQ(t.Transcript(), "");
  }
}

// A search reads on to the wanted line as the script line reader would: past
// comment lines, never finding one, and to the end when the line is missing.
TEST(SkipToScriptLineTest, StopsAfterTheWantedLineWhateverItsEndTest) {
  const struct {
    std::string content;
    std::string wanted;
    bool found;
    std::optional<std::string> next;  // the line read after the search
  } cases[] = {
      {"a\r\n[TIMER]\r\n&t\r\n", "[TIMER]", true, "&t"},
      {"#[TIMER]\r\n[TIMER] \r\n[TIMER]\r\n#c\r\nx", "[TIMER]", true, "x"},
      {"#@GO\r\n", "@GO", false, std::nullopt},
      {"#@GO\r\n", "#@GO", false, std::nullopt},  // a comment is never a line found
      {"@GO\r\n@go\r\n", "@go", true, std::nullopt},
      {"a\n@GO\r\n\n@GO\r\n@GO", "@GO", true, std::nullopt},  // LF-joined lines are no match
      {"", "@GO", false, std::nullopt},
  };
  for (const auto& c : cases) {
    for (EndTest endTest : {EndTest::kBeforeRead, EndTest::kAfterRead, EndTest::kByRead}) {
      TestGame t;
      t.files.AddFile("f", c.content);
      GameFile file(t.game, GameFilePath{"f", {}}, Access::kRead);
      t.game.ArmReaction(Reaction::kSaveNotFound);
      EXPECT_EQ(SkipToScriptLine(t.game, file, c.wanted, endTest), c.found)
          << testing::PrintToString(c.content);
      EXPECT_EQ(ReadScriptLineView(t.game, file), c.next) << testing::PrintToString(c.content);
      EXPECT_EQ(t.game.armedReaction, Reaction::kSaveNotFound);
    }
  }
}

}  // namespace
}  // namespace korqun
