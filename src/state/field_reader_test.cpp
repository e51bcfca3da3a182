/*
 * Reads short and overlong test files to their end through FieldReader and compares the fields in
 * order: one test pins what the caller's string holds after the last read, the other where fields
 * stop when a line is cut.
 */
#include "state/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/line_reader.h"
#include "gamefiles/game_file.h"
#include "support/test_game.h"

namespace korqun {
namespace {

TEST(HasItemTest, FieldReaderLeavesTheFieldAtTheEnd) {
  TestGame t;
  t.files.AddFile("f", "  one,two\r\n\"three\"\r\n");
  GameFile file(t.game, GameFilePath{"f", {}}, Access::kRead);
  FieldReader fields(file);
  std::string field;
  for (std::string expected : {"one", "two", "three"}) {
    ASSERT_TRUE(fields.Next(field));
    EXPECT_EQ(field, expected);
  }
  // HasItem compares its field again after the read that meets the end, so the last value must
  // survive it.
  EXPECT_FALSE(fields.Next(field));
  EXPECT_EQ(field, "three");
}

// A line is cut at kLongestLine for its fields too: what stands after the
// cut is no field, and the next line is read as ever.
TEST(HasItemTest, FieldReaderCutsLongLines) {
  const std::string most(kLongestLine, 'm');
  // The cut counts delimiters too: "a," leaves kLongestLine - 2 bytes for the next field, an
  // opening quote leaves kLongestLine - 1. A comma as the last byte kept still yields an empty
  // field.
  const struct {
    std::string content;
    std::vector<std::string> fields;
  } cases[] = {
      {most + "\r\nb\r\n", {most, "b"}},
      {most + "x,hidden\r\nb\r\n", {most, "b"}},
      {"a," + std::string(kLongestLine - 2, 'm') + ",hidden\r\nb",
       {"a", std::string(kLongestLine - 2, 'm'), "b"}},
      {std::string(kLongestLine - 1, 'm') + ",hidden\r\nb",
       {std::string(kLongestLine - 1, 'm'), "", "b"}},
      {"\"" + most + "\", tail\r\nb\r\n", {std::string(kLongestLine - 1, 'm'), "b"}},
      {std::string(100000, ' ') + "hidden\r\nb\r\n", {"", "b"}},
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.SetReadChunk(4093);
    t.files.AddFile("f", c.content);
    GameFile file(t.game, GameFilePath{"f", {}}, Access::kRead);
    FieldReader fields(file);
    std::vector<std::string> got;
    std::string field;
    while (fields.Next(field)) got.push_back(field);
    // EXPECT_TRUE keeps a mismatch to two sizes; EXPECT_EQ would print the huge fields.
    EXPECT_TRUE(got == c.fields) << c.content.size() << " bytes, " << got.size() << " fields";
  }
}

}  // namespace
}  // namespace korqun
