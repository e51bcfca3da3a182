// The script line reader: comment lines skipped, the end of the file
// reported to the reader, the FileError reaction armed.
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
    GameFile file(t.game, "f", Access::kRead);
    for (const std::string& expected : c.lines) {
      EXPECT_EQ(ReadScriptLineView(t.game, file), expected) << testing::PrintToString(c.content);
    }
    EXPECT_EQ(ReadScriptLineView(t.game, file), std::nullopt) << testing::PrintToString(c.content);
    EXPECT_EQ(t.game.armedReaction, Reaction::kFileError);
    // Reading past the end goes on giving the end, or the empty text; nothing
    // is printed.
    EXPECT_EQ(ReadScriptLine(t.game, file), "");
    EXPECT_EQ(ReadScriptLineView(t.game, file), std::nullopt);
    EXPECT_EQ(t.Transcript(), "");
  }
}

}  // namespace
}  // namespace korqun
