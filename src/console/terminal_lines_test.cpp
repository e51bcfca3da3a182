/*
 * Checks WrapWords against a table of texts, widths and expected lines.
 */
#include "console/terminal_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

// At width 4 ten letters are cut into 4, 4 and 2; "kl" starts a new line because "ij kl" needs
// five columns.
TEST(WrapWordsTest, BreaksBetweenWordsAndCutsLongWords) {
  const struct {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Kor-QUN wants a terminal of at least 20x5; this one is 15x4.",
       15,
       {"Kor-QUN wants a", "terminal of at", "least 20x5;", "this one is", "15x4."}},
      {"one two", 7, {"one two"}},
      {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"a  b", 80, {"a b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace korqun
