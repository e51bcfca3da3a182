#include "script/block_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

// The commands are tried in order over the length of each word, so a word
// that begins with an earlier one ("GOTOX" after "GOTO") would never be found.
TEST(BlockCommandsTest, EachWordFindsItsOwnCommandInAnyCase) {
  for (const BlockCommand& command : BlockCommands()) {
    std::string word(command.word);
    EXPECT_EQ(FindBlockCommand(word), &command) << word;
    for (char& c : word) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(FindBlockCommand(word + " x"), &command) << word;
  }
}

}  // namespace
}  // namespace korqun
