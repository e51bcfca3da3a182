/*
 * Tests how typed input goes from one run to the next: the parser of replay text, the console that
 * gives parsed inputs in place of the player's, and the console that writes inputs down as they
 * come. The record test ends by parsing what it recorded. Plain consoles fed from strings stand
 * for the player.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/plain/input_record.h"
#include "console/plain/plain_console.h"
#include "console/plain/replay_console.h"

namespace korqun {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ReplayInput; in the unnamed one below it would not be found.
static void PrintTo(const ReplayInput& input, std::ostream* out) {
  *out << (input.key ? "(key)" : "\"" + input.line + "\"") << " x" << input.times;
}

namespace {

TEST(ReplayTest, TakesTheInputsOfARecordOrAWalkthrough) {
  // An input written without a count expects the default of 1. In the third case only the last
  // line counts: ">x" has no blank after the mark, ">0 wait" asks for none, and "\>" begins with a
  // backslash.
  const struct {
    std::string text;
    std::vector<ReplayInput> inputs;
  } cases[] = {
      {"# a note\n* win\n> g\n> (key)\n>\n> take key\n",
       {{false, "g"}, {true, ""}, {false, ""}, {false, "take key"}}},
      {"> g\r\n>3 wait\r\n>2 (key)\r\n", {{false, "g"}, {false, "wait", 3}, {true, "", 2}}},
      // What the game must show, and lines not of the form, are passed over.
      {"The Jetty\n!I don`t know\n/score/\n\\> not typed\n>x\n>0 wait\n> g", {{false, "g"}}},
      {"> (key) \n>  two blanks\n", {{false, "(key) "}, {false, " two blanks"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseReplay(c.text), c.inputs) << c.text;
}

TEST(ReplayTest, GivesItsInputsAsIfTypedThenHandsOver) {
  std::string shown;
  int handedOver = 0;
  // "wait" given twice makes five givings out of four inputs; the waits below take them in turn as
  // line, key, line, line, key.
  ReplayConsole replay(std::make_unique<PlainConsole>("typed\n", &shown),
                       {{false, "g"}, {false, "wait", 2}, {true, ""}, {false, "x"}},
                       [&handedOver] { ++handedOver; });
  EXPECT_EQ(replay.ReadLine("What game? "), "g");
  replay.WaitForKey();
  EXPECT_EQ(replay.ReadLine("> "), "wait");
  EXPECT_EQ(replay.ReadLine("> "), "");  // a key where a line is wanted
  replay.WaitForKey();                   // a line where a key is wanted
  // The last input is gone by now, but the hand-over comes only with the next wait.
  EXPECT_EQ(handedOver, 0);
  EXPECT_EQ(replay.ReadLine("> "), "typed");
  EXPECT_EQ(handedOver, 1);
  EXPECT_THROW(replay.WaitForKey(), ConsoleClosed);
  EXPECT_EQ(handedOver, 1);
  // As the plain lines show typed lines.
  std::string typed;
  {
    // The replay only has to begin with this text, since its line "typed" follows; its key waits
    // add nothing to what is shown.
    PlainConsole plain("g\nwait\n\n", &typed);
    plain.ReadLine("What game? ");
    plain.ReadLine("> ");
    plain.ReadLine("> ");
  }
  EXPECT_TRUE(shown.starts_with(typed)) << shown;
}

TEST(RecordTest, WritesEachInputAsItComesInTheWalkthroughForm) {
  char name[] = "/tmp/korqun-record-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  int error = 0;
  auto written = [&name] {
    std::stringstream text;
    text << std::ifstream(name).rdbuf();
    return text.str();
  };
  {
    RecordingConsole record(std::make_unique<PlainConsole>("\n\ntake key\n", nullptr), fd, error);
    record.RecordTyped("g");
    record.WaitForKey();
    EXPECT_EQ(record.ReadLine("> "), "");
    // Read while the recorder still lives, so nothing may wait for its destructor.
    EXPECT_EQ(written(),
              "# What was typed in a game of Kor-QUN: korqun --replay FILE plays it "
              "again,\n# and korqun-test FILE plays it as a test.\n* recorded\n"
              "> g\n> (key)\n>\n");  // each as it came
    record.ReadLine("> ");
    EXPECT_THROW(record.ReadLine("> "), ConsoleClosed);  // nothing typed: nothing recorded
  }
  const std::string text = written();
  ::unlink(name);
  EXPECT_TRUE(text.ends_with("> (key)\n>\n> take key\n")) << text;
  EXPECT_EQ(ParseReplay(text),
            (std::vector<ReplayInput>{{false, "g"}, {true, ""}, {false, ""}, {false, "take key"}}));
  EXPECT_EQ(error, 0);
  // A file that takes nothing: the run plays on, and the failure is handed back.
  int failed = 0;
  {
    RecordingConsole record(std::make_unique<PlainConsole>("x\n", nullptr),
                            ::open("/dev/full", O_WRONLY | O_CLOEXEC), failed);
    EXPECT_EQ(record.ReadLine("> "), "x");
  }
  EXPECT_EQ(failed, ENOSPC);
}

}  // namespace
}  // namespace korqun
