#include "console/web_console.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "gamefiles/game.h"
#include "gamefiles/status_line.h"
#include "shell/driver.h"

namespace korqun {
namespace {

PageInput LineKey(std::string field, Key key = Key{KeyKind::kEnter, {}, 0}) {
  PageInput input;
  input.kind = PageInput::Kind::kLineKey;
  input.key = std::move(key);
  input.cursor = field.size();
  input.field = std::move(field);
  return input;
}

PageInput KeyPress(PageInput::Kind kind = PageInput::Kind::kKey) {
  PageInput input;
  input.kind = kind;
  return input;
}

// Keeps what the console shows: `text` as the plain back end would print it
// (each status row shown as a line of its own, trailing blanks cut), and
// `events` with the clears and the status rows marked. Answers the waits
// from `inputs`; when they run out the console is closed.
class RecordingPage final : public WebPage {
 public:
  void Clear(bool statusToo) override { events += statusToo ? "<clear all>" : "<clear>"; }
  void Append(std::string_view text) override {
    this->text += text;
    events += text;
  }
  void EndLine() override {
    text += '\n';
    events += '\n';
  }
  void ShowStatus(std::string_view row) override {
    std::string trimmed(row);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    text += trimmed + "\n";
    events += "<status " + std::string(row) + ">";
    statusRows.emplace_back(row);
  }
  PageInput NextLineKey(std::string_view line, std::size_t cursor) override {
    shownLines.push_back(std::string(line) + "|" + std::to_string(cursor));
    return Next();
  }
  void EndLineInput() override { events += "<entered>"; }
  PageInput NextKey() override {
    events += "<key>";
    return Next();
  }

  std::deque<PageInput> inputs;
  std::string text;
  std::string events;
  std::vector<std::string> statusRows;
  std::vector<std::string> shownLines;

 private:
  PageInput Next() {
    if (inputs.empty()) throw ConsoleClosed{};
    PageInput input = inputs.front();
    inputs.pop_front();
    return input;
  }
};

struct NoFiles final : FileSystem {
  int Open(const std::string&, Access, int&) override { return ENOENT; }
  int Read(int, char*, std::size_t, std::size_t&) override { return EIO; }
  int Rewind(int) override { return EIO; }
  int Write(int, std::string_view) override { return EIO; }
  int Sync(int) override { return EIO; }
  int Close(int) override { return 0; }
  int Rename(const std::string&, const std::string&) override { return EIO; }
  int Remove(const std::string&) override { return EIO; }
  int SyncFolder(const std::string&) override { return EIO; }
};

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
    NoFiles files;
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
  NoFiles files;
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
  NoFiles files;
  Game game(console, files);
  console.ClearWindow();  // at start-up the window is the whole screen
  DrawStatusLine(game, "Room", 0);
  console.ClearWindow();  // on entering a room it is rows 2 to 25
  EXPECT_EQ(page.events.substr(0, 11), "<clear all>");
  EXPECT_EQ(page.events.substr(page.events.size() - 7), "<clear>");
}

TEST(WebConsoleTest, ShowsOddBytesInTheTerminalsVisibleForm) {
  struct Case {
    std::string printed;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1B[31mred", "^[[31mred"},
      {"bell\x07 nul", "bell^G nul"},
      {"del\x7F", "del^?"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},              // UTF-8 as it is
      {"caf\x82", "caf\xC3\xA9"},                  // not UTF-8: code page 437
      {"csi \xC2\x9B", "csi M-^["},                // a C1 control in UTF-8
      {"rtl \xE2\x80\xAE!", "rtl \xEF\xBF\xBD!"},  // a reordering mark
      {"tab\there", "tab\there"},
  };
  for (const Case& c : cases) {
    RecordingPage page;
    WebConsole console(page);
    console.PrintLine(c.printed);
    EXPECT_EQ(page.text, c.shown + "\n") << c.printed;
  }
}

TEST(WebConsoleTest, ReadLineEchoesTheLineAndKeepsAHistory) {
  RecordingPage page;
  WebConsole console(page);
  page.inputs = {
      LineKey("north"), LineKey("", Key{KeyKind::kUp, {}, 0}),
      LineKey("north"), LineKey("", Key{KeyKind::kControl, {}, 'D' & 0x1F}),  // no end of input
      LineKey("xyzzy"), KeyPress(PageInput::Kind::kTap),
      LineKey("after")};
  console.Print("Keeper");
  EXPECT_EQ(console.ReadLine("> "), "north");
  console.Print("Keeper");
  EXPECT_EQ(console.ReadLine("> "), "north");
  EXPECT_EQ(console.ReadLine("> "), "xyzzy");
  console.WaitForKey();  // takes the tap and nothing else
  EXPECT_EQ(console.ReadLine("> "), "after");
  EXPECT_EQ(page.text, "Keeper> north\nKeeper> north\n> xyzzy\n> after\n");
  // Up put the line typed before into the field.
  EXPECT_EQ(page.shownLines[2], "north|5");
}

// A small game in a scratch folder, played once through the plain back end
// and once through the web console with the same typing.
class WebConsoleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korqun-web-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directories(scratch_ / "g" / "rooms");
    std::filesystem::create_directories(scratch_ / "g" / "SAVES");
    std::filesystem::current_path(scratch_);
    Write("g/int.qun", {"[KORQUN]", "Odd Bytes", "start", "Hero", "10"});
    Write("g/act.qun", {"[ACTION]", "@SING", "SAY La la.", "END"});
    Write("g/rooms/start.rm", {"[KORQUN ROOM]", "Start", "&DESC", "A line with \x1B[2J an escape.",
                               "%H", "[ACTION]", "@POINTS", "SAY Before.", "SCORE 5", "SAY After.",
                               "END", "@NAP", "WAIT", "SAY Awake.", "END", "@WIN", "WIN", "END"});
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  void Write(const std::string& path, std::initializer_list<std::string> lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  std::filesystem::path scratch_;
  std::filesystem::path previous_;
};

TEST_F(WebConsoleGameTest, PlaysWithTheDialogueOfThePlainBackEnd) {
  // A line typed, or an empty string for a key.
  const std::vector<std::string> typed = {
      "g",    "",         "points", "nap",      "",    "Dance Wildly",
      "sing", "save one", "inv",    "load one", "win", "n"};
  std::string plainInput;
  RecordingPage page;
  for (const std::string& line : typed) {
    plainInput += line + "\n";
    page.inputs.push_back(line.empty() ? KeyPress() : LineKey(line));
  }
  // The two key waits are answered by the empty lines after "g" and "nap".
  std::string plain;
  {
    PlainConsole console(plainInput, &plain);
    RunKorqun(console, RealFileSystem());
  }
  WebConsole console(page);
  RunKorqun(console, RealFileSystem());

  EXPECT_EQ(page.text, plain);
  EXPECT_NE(page.text.find("A line with ^[[2J an escape."), std::string::npos);
  EXPECT_NE(page.text.find("I don`t know what `Dance Wildly` means."), std::string::npos);
  EXPECT_NE(page.text.find("You have won the game"), std::string::npos);
  EXPECT_TRUE(page.inputs.empty());
}

}  // namespace
}  // namespace korqun
