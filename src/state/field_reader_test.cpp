#include "state/field_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "gamefiles/game_file.h"
#include "support/test_game.h"

namespace korqun {
namespace {

TEST(HasItemTest, FieldReaderLeavesTheFieldAtTheEnd) {
  TestGame t;
  t.files.AddFile("f", "  one,two\r\n\"three\"\r\n");
  GameFile file(t.game, GameFilePath{"f", {}}, Access::kRead);
  std::string field;
  for (std::string expected : {"one", "two", "three"}) {
    ASSERT_TRUE(ReadField(file, field));
    EXPECT_EQ(field, expected);
  }
  EXPECT_FALSE(ReadField(file, field));
  EXPECT_EQ(field, "three");
}

}  // namespace
}  // namespace korqun
