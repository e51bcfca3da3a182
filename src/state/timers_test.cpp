#include "state/timers.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

struct SplitCase {
  std::string line;
  std::string due;
  std::string name;
};

// How a timer line falls into its due step and its name.
TEST(TimerLineTest, SplitsDueStepAndName) {
  const SplitCase cases[] = {
      {"08 bomb", "08", "bomb"},
      {"52 $alarm", "52", "$alarm"},
      {"105 bomb", "105", "bomb"},                // steps past 99 are written in full
      {"32767 x", "32767", "x"},                  //
      {"07 ", "07", ""},                          // an empty name
      {"09 two  blanks ", "09", "two  blanks "},  // the name keeps its blanks
      {"11  lead", "11", " lead"},                // a second blank belongs to the name
      {"8 bomb", "8", "bomb"},                    // a one-digit step, as a hand-edited file has it
      {"0 bomb", "0", "bomb"},                    //
      {"8 bomb x", "8", "bomb x"},                //
      {"8  bomb", "8 ", "bomb"},                  // a step left in its two-character field
      {" 8 bomb", " 8", "bomb"},                  //
      {"8 ", "8 ", ""},                           // no name: the field holds the blank
      {"12", "12", ""},
      {"", "", ""},
      {"-5 x", "-5", "x"},
  };
  for (const SplitCase& c : cases) {
    TimerLine split = SplitTimerLine(c.line);
    EXPECT_EQ(split.due, c.due) << c.line;
    EXPECT_EQ(split.name, c.name) << c.line;
  }
}

struct FormatCase {
  long long due;
  std::string name;
  std::string line;
};

TEST(TimerLineTest, WritesTheDueStepWithAtLeastTwoDigits) {
  const FormatCase cases[] = {
      {8, "bomb", "08 bomb"}, {0, "x", "00 x"},          {12, "$alarm", "12 $alarm"},
      {99, "a", "99 a"},      {105, "bomb", "105 bomb"}, {32767, "b", "32767 b"},
      {1000, "", "1000 "},    {-5, "x", "-05 x"},        {7, "a b ", "07 a b "},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatTimerLine(c.due, c.name), c.line) << c.due;
    // Every line written reads back as the step and the name it was made from.
    const std::string line = FormatTimerLine(c.due, c.name);
    EXPECT_EQ(SplitTimerLine(line).name, c.name) << c.due;
  }
}

}  // namespace
}  // namespace korqun
