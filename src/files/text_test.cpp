#include "files/text.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(UpperCaseTest, ChangesOnlyTheLettersAToZ) {
  const struct {
    std::string text;
    std::string upper;
  } cases[] = {
      {"", ""},
      {"take key", "TAKE KEY"},
      {"abcxyz", "ABCXYZ"},
      {"MiXeD 123", "MIXED 123"},
      {"`{@[", "`{@["},                  // the neighbours of the letters stay
      {"caf\xe9 \xe0", "CAF\xe9 \xe0"},  // bytes of 128 and more stay
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
  }
}

TEST(TextPositionTest, TakesTextFromOneBasedPositions) {
  const struct {
    std::string line;
    std::size_t position;
    std::string from;
  } fromCases[] = {
      {"hello", 1, "hello"}, {"hello", 5, "o"}, {"hello", 6, ""},
      {"hello", 100, ""},    {"", 1, ""},       {"GOTO hall ", 6, "hall "},
  };
  for (const auto& c : fromCases) {
    EXPECT_EQ(TextFrom(c.line, c.position), c.from) << c.line << " @" << c.position;
  }
  const struct {
    std::string line;
    std::size_t position;
    std::size_t count;
    std::string at;
  } atCases[] = {
      {"CHKITEM 1 key", 9, 1, "1"},
      {"TIMER 05 bomb", 7, 2, "05"},
      {"TIMER  5 bomb", 7, 2, " 5"},
      {"%T 3 x", 4, 2, "3 "},
      {"abc", 3, 2, "c"},  // cut at the end
      {"abc", 4, 2, ""},
      {"CHKITEM", 9, 1, ""},
  };
  for (const auto& c : atCases) {
    EXPECT_EQ(TextAt(c.line, c.position, c.count), c.at) << c.line << " @" << c.position;
  }
}

TEST(StartsWithWordAnyCaseTest, ComparesThePrefixInAnyCase) {
  const struct {
    std::string line;
    std::string word;
    bool starts;
  } cases[] = {
      {"GOTO hall", "GOTO", true}, {"goto hall", "GOTO", true}, {"GoTo", "GOTO", true},
      {"SAYING", "SAY", true},     {"WINDOW", "WIN", true},     {"GOT", "GOTO", false},
      {" GOTO", "GOTO", false},    {"", "SAY", false},          {"end", "END", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWithWordAnyCase(c.line, c.word), c.starts) << c.line;
  }
}

TEST(ParseAnswerItemTest, TakesOneItemAndTellsWhetherAnythingFollows) {
  const struct {
    std::string line;
    std::string text;
    bool alone;
  } cases[] = {
      {"quit", "quit", true},
      {"  quit  ", "quit", true},
      {"\t\n quit", "quit", true},  // leading tabs and LFs are dropped
      {"game folder ", "game folder", true},
      {"", "", true},
      {"   ", "", true},
      {"\"quit\"", "quit", true},
      {" \"a, b\"", "a, b", true},  // a comma inside quotes is part of the item
      {"\"a\"  ", "a", true},       // blanks and tabs may follow a closing quote
      {"\"a\"\t", "a", true},
      {"\"open", "open", true},  // no closing quote: to the end of the line
      {"\"\"", "", true},
      {"x\"y", "x\"y", true},  // a quote inside an item is an ordinary character
      {"\"a\"x", "a", false},  // text after the closing quote
      {"\"a\",b", "a", false},
      {"a,b", "a", false},
      {"a, b", "a", false},
      {"a ,b", "a", false},
      {"a,", "a", false},
      {",", "", false},
  };
  for (const auto& c : cases) {
    AnswerItem item = ParseAnswerItem(c.line);
    EXPECT_EQ(item.text, c.text) << '"' << c.line << '"';
    EXPECT_EQ(item.alone, c.alone) << '"' << c.line << '"';
  }
}

}  // namespace
}  // namespace korqun
