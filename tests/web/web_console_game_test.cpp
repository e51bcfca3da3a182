// The web console under the interpreter's core: the status line as the
// page's one row, and a whole game with the dialogue of the plain back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/plain/plain_console.h"
#include "console/web/web_console.h"
#include "gamefiles/game.h"
#include "gamefiles/status_line.h"
#include "shell/driver.h"
#include "shell/page_transcript.h"
#include "support/game_files.h"
#include "support/memory_file_system.h"
#include "support/recording_web_page.h"

namespace korqun {
namespace {

TEST(WebConsoleTest, StatusLineReachesThePageAsOneRow) {
  struct Case {
    std::string title;
    std::int16_t score;
    std::string row;
  };
  const std::string blanks(80, ' ');
  const Case cases[] = {
      {"Hall", 5, " Hall" + blanks.substr(0, 66) + "| 5/100  "},
      {"", -3, blanks.substr(0, 71) + "|-3/100  "},
      // The right-hand part is printed over a long title; what passes
      // column 80 is not shown.
      {std::string(90, 'x'), 12, " " + std::string(69, 'x') + "| 12/100 x"},
      // Odd bytes take their visible form there too.
      {"A\x1B"
       "B\x82",
       0, " A^[B\xC3\xA9" + blanks.substr(0, 65) + "| 0/100  "},
  };
  for (const Case& c : cases) {
    RecordingPage page;
    WebConsole console(page);
    MemoryFileSystem files;
    Game game(console, files);
    game.state.maxPoints = 100;
    console.PrintLine("before");
    DrawStatusLine(game, c.title, c.score);
    console.PrintLine("after");
    ASSERT_EQ(page.statusRows.size(), 1u) << c.title;
    EXPECT_EQ(page.statusRows[0], c.row) << c.title;
    EXPECT_EQ(page.events, "before\n<status " + c.row + ">after\n") << c.title;
  }
}

TEST(WebConsoleTest, ScoreReturnsToItsRowWithoutTouchingTheLog) {
  RecordingPage page;
  WebConsole console(page);
  MemoryFileSystem files;
  Game game(console, files);
  game.state.maxPoints = 10;
  DrawStatusLine(game, "Room", 0);
  for (int i = 0; i < 3; ++i) console.PrintLine("line");
  int row = console.CursorRow();
  EXPECT_EQ(row, 5);
  DrawStatusLine(game, "Room", 5);
  console.MoveCursor(row, 1);
  EXPECT_EQ(console.CursorRow(), row);
  console.PrintLine("more");
  EXPECT_EQ(page.statusRows.size(), 2u);
  EXPECT_EQ(page.text.substr(page.text.find('\n') + 1),
            "line\nline\nline\n Room" + std::string(67, ' ') + "| 5/10\nmore\n");
}

TEST(WebConsoleTest, ClearingTheWholeScreenHidesTheStatusBar) {
  RecordingPage page;
  WebConsole console(page);
  MemoryFileSystem files;
  Game game(console, files);
  console.ClearWindow();  // at start-up the window is the whole screen
  DrawStatusLine(game, "Room", 0);
  console.ClearWindow();  // on entering a room it is rows 2 to 25
  EXPECT_EQ(page.events.substr(0, 11), "<clear all>");
  EXPECT_EQ(page.events.substr(page.events.size() - 7), "<clear>");
}

// A small game, played once through the plain back end
// and once through the web console with the same typing.

// The game folder g: a room with an escape in its description, a score, a
// pause and a win.
MemoryFileSystem SmallGame() {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  files.AddFile("g/int.qun", Lines({"[KORQUN]", "Odd Bytes", "start", "Hero", "10"}));
  files.AddFile("g/act.qun", Lines({"[ACTION]", "@SING", "SAY La la.", "END"}));
  files.AddFile("g/rooms/start.rm",
                Lines({"[KORQUN ROOM]", "Start", "&DESC", "A line with \x1B[2J an escape.", "%H",
                       "[ACTION]", "@POINTS", "SAY Before.", "SCORE 5", "SAY After.", "END", "@NAP",
                       "WAIT", "SAY Awake.", "END", "@WIN", "WIN", "END"}));
  return files;
}

// The small game played on the plain back end with the typed lines (an
// empty one answers a key wait there): the plain back end's text. The page
// is given the same typing, an empty line as a key.
std::string PlayPlain(const std::vector<std::string>& typed, RecordingPage& page) {
  std::string plainInput;
  for (const std::string& line : typed) {
    plainInput += line + "\n";
    page.inputs.push_back(line.empty() ? KeyPress() : LineKey(line));
  }
  std::string plain;
  {
    PlainConsole console(plainInput, &plain);
    MemoryFileSystem files = SmallGame();
    RunKorqun(console, files);
  }
  return plain;
}

TEST(WebConsoleGameTest, PlaysWithTheDialogueOfThePlainBackEnd) {
  // A line typed, or an empty string for a key.
  const std::vector<std::string> typed = {
      "g",    "",         "points", "undo",     "nap",  "",    "Dance Wildly",
      "sing", "save one", "inv",    "load one", "undo", "win", "n"};
  RecordingPage page;
  // The two key waits are answered by the empty lines after "g" and "nap".
  const std::string plain = PlayPlain(typed, page);
  WebConsole console(page);
  MemoryFileSystem files = SmallGame();
  RunKorqun(console, files);

  EXPECT_EQ(page.text, plain);
  EXPECT_NE(page.text.find("A line with ^[[2J an escape."), std::string::npos);
  EXPECT_NE(page.text.find("I don`t know what `Dance Wildly` means."), std::string::npos);
  // UNDO of the score, and of the LOAD.
  EXPECT_NE(page.text.find("| 0/10\nPrevious turn undone.\n\nHero> nap"), std::string::npos);
  EXPECT_NE(page.text.find("Previous turn undone.\n\nHero> win"), std::string::npos);
  EXPECT_NE(page.text.find("You have won the game"), std::string::npos);
  EXPECT_TRUE(page.inputs.empty());
}

TEST(WebConsoleGameTest, ThePageTranscriptIsThePlainText) {
  const std::vector<std::string> typed = {"g", "", "points", "nap", "", "sing", "win", "n"};
  RecordingPage page;
  const std::string plain = PlayPlain(typed, page);
  std::vector<std::string> pieces;
  {
    PageTranscript console(std::make_unique<WebConsole>(page),
                           [&](std::string_view text) { pieces.emplace_back(text); });
    MemoryFileSystem files = SmallGame();
    RunKorqun(console, files);
  }
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, plain);
  EXPECT_EQ(page.text, plain);  // the page shows its own text all the same
  EXPECT_NE(joined.find("A line with ^[[2J an escape."), std::string::npos);
  // A piece ends where the run waits: at the start prompt, at each pause
  // and prompt; the last one at the end of the run.
  ASSERT_GE(pieces.size(), typed.size());
  EXPECT_TRUE(pieces[0].ends_with("What game should I load? (`quit` to exit) ")) << pieces[0];
  EXPECT_TRUE(pieces[2].ends_with("Hero> ")) << pieces[2];
}

}  // namespace
}  // namespace korqun
