// The inventory file: the item test over its fields, the missing file as a
// file error named by the label given, the removal of an item through a
// temporary.
#include "state/inventory.h"

#include <gtest/gtest.h>

#include <string>

#include "gamefiles/transfer.h"
#include "support/test_game.h"

namespace korqun {
namespace {

TEST(HasItemTest, ComparesTheFieldsOfTheInventoryFile) {
  const struct {
    std::string inventory;
    std::string item;
    bool found;
  } cases[] = {
      {"", "", true},  // the field text is still empty when it is compared
      {"", "key", false},
      {"a\r\n", "", false},
      {"a\r\n\r\nb\r\n", "", true},  // an empty line is an empty field
      {"key\r\n", "key", true},
      {"key", "key", true},  // no line end
      {"Key\r\n", "key", false},
      {"a\r\nb\r\nkey\r\n", "key", true},
      {"key\r\nkey\r\n", "key", true},
      {"key, rusty\r\n", "key, rusty", false},  // a comma splits the line
      {"key, rusty\r\n", "key", true},
      {"key, rusty\r\n", "rusty", true},
      {" key\r\n", " key", false},  // blanks before a field are not part of it
      {" key\r\n", "key", true},
      {"\t\tkey\r\n", "key", true},
      {"key   \r\n", "key   ", false},  // nor are blanks after it
      {"key   \r\n", "key", true},
      {"old key\r\n", "old key", true},
      {"\"a, b\"\r\n", "a, b", true},  // quotes hold a comma
      {"\"a, b\"\r\n", "\"a, b\"", false},
      {"\" pad \"\r\n", " pad ", true},
      {"$coin\r\n", "$coin", true},
      {"#note\r\n", "#note", true},  // fields are not script lines
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.AddFile("./g/inv.qun", c.inventory);
    t.game.state.gameFolder = "g";
    t.game.ArmReaction(Reaction::kGameNotFound);
    EXPECT_EQ(HasItem(t.game, c.item, "hall.RM"), c.found)
        << testing::PrintToString(c.inventory) << " / " << testing::PrintToString(c.item);
    EXPECT_EQ(t.game.armedReaction, Reaction::kGameNotFound);  // left as it was
    EXPECT_EQ(t.files.OpenHandles(), 0);
    EXPECT_EQ(t.Transcript(), "");
  }
}

TEST(HasItemTest, MissingInventoryIsAFileError) {
  TestGame t("\n");
  t.game.state.gameFolder = "g";
  try {
    HasItem(t.game, "key", "hall.RM");
    FAIL() << "HasItem returned";
  } catch (const Transfer& transfer) {
    EXPECT_EQ(transfer.kind, Transfer::Kind::kEndProgram);
  }
  EXPECT_EQ(t.Transcript(), "hall.RM file corrupted or not found.\nPress any key to exit...\n");
}

TEST(RemoveItemTest, RemovesEveryEqualLineThroughATemporary) {
  const struct {
    std::string inventory;
    std::string item;
    std::string after;
  } cases[] = {
      {"a\r\nkey\r\nb\r\nkey\r\nc\r\n", "key", "a\r\nb\r\nc\r\n"},
      {"key\r\n", "key", ""},
      {"Key\r\n key\r\n", "key", "Key\r\n key\r\n"},  // whole lines, exactly
      {"a\r\n#note\r\nkey\r\n", "key", "a\r\n"},      // comment-like lines are dropped
      {"a\r\nkey\r\n#last", "key", "a\r\n"},          // and add no empty line at the end
      {"a\r\nb", "a", "b\r\n"},
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.AddFile("./g/inv.qun", c.inventory);
    t.game.state.gameFolder = "g";
    RemoveItem(t.game, c.item, "hall.RM");
    EXPECT_EQ(t.files.File("./g/inv.qun"), c.after) << testing::PrintToString(c.inventory);
    EXPECT_EQ(t.files.FilesIn("").size(), 1u) << "a temporary was left behind";
    EXPECT_EQ(t.files.OpenHandles(), 0);
  }
}

}  // namespace
}  // namespace korqun
