#include "console/kept/screen_keeper.h"

#include <gtest/gtest.h>

#include <string>

#include "console/plain/plain_console.h"

namespace korqun {

// What a failing check shows of a step.
static void PrintTo(const ScreenStep& step, std::ostream* out) {
  *out << static_cast<char>(step.kind) << " \"" << step.text << "\" \"" << step.scorePart << "\" "
       << step.rows << " " << step.column;
}

namespace {

using Kind = ScreenStep::Kind;

// The plain lines a console shows for what a test does, and a keeper over it.
struct Kept {
  explicit Kept(std::string input = "")
      : plain(new PlainConsole(std::move(input), &shown)),
        keeper(std::unique_ptr<Console>(plain)) {}
  std::string Shown() {
    plain->Flush();
    return shown;
  }
  std::string shown;
  PlainConsole* plain;
  ScreenKeeper keeper;
};

std::string ShownAgain(const std::vector<ScreenStep>& window) {
  std::string shown;
  {
    PlainConsole console("", &shown);
    ShowWindow(console, window);
  }
  return shown;
}

TEST(ScreenKeeperTest, TheWindowIsShownAgainAsItWasDrawn) {
  Kept kept("north\n");
  Console& console = kept.keeper;
  console.PrintLine("Kor-QUN");  // before the clear: not in the window
  console.ClearWindow();
  const std::size_t cleared = kept.Shown().size();
  console.DrawStatusLine({"Hall", "| 0/10 ", 73});
  console.PrintLine("A hall.");
  console.PrintLine("");
  console.Print("Hero");
  EXPECT_EQ(console.ReadLine("> "), "north");
  const int row = console.CursorRow();
  console.DrawStatusLine({"Hall", "| 5/10 ", 73});
  console.MoveCursor(row, 1);
  console.Print("Half a line");
  const std::string whole = kept.Shown();
  EXPECT_EQ(ShownAgain(kept.keeper.Window()), whole.substr(cleared));
  EXPECT_EQ(kept.keeper.Window().front(), ScreenStep::Status("Hall", "| 0/10 ", 73));
}

TEST(ScreenKeeperTest, TakesTheStepsShownSinceItWasLastAsked) {
  Kept kept;
  Console& console = kept.keeper;
  console.PrintLine("One");
  std::optional<std::vector<ScreenStep>> first = kept.keeper.TakeNew();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first,
            (std::vector<ScreenStep>{ScreenStep::Printed("One"), ScreenStep::Of(Kind::kLineEnd)}));
  console.ClearWindow();
  console.Print("Two");
  std::optional<std::vector<ScreenStep>> second = kept.keeper.TakeNew();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second,
            (std::vector<ScreenStep>{ScreenStep::Of(Kind::kClear), ScreenStep::Printed("Two")}));
  EXPECT_EQ(kept.keeper.TakeNew(), std::vector<ScreenStep>{});
  // More than a window keeps, in one go: the window alone knows what is left.
  for (int i = 0; i < 2000; ++i) console.PrintLine(std::string(1000, 'x'));
  EXPECT_FALSE(kept.keeper.TakeNew());
  EXPECT_EQ(kept.keeper.TakeNew(), std::vector<ScreenStep>{});
}

TEST(ScreenKeeperTest, KeepsTheLatestLinesUnderTheStatusLineShownAboveThem) {
  Kept kept;
  Console& console = kept.keeper;
  console.ClearWindow();
  console.DrawStatusLine({"Hall", "| 0/10 ", 73});
  for (std::size_t i = 0; i < ScreenKeeper::kMostLines + 500; ++i) {
    console.PrintLine("Line " + std::to_string(i) + ".");
  }
  std::vector<ScreenStep> window = kept.keeper.Window();
  EXPECT_EQ(window.front(), ScreenStep::Status("Hall", "| 0/10 ", 73));
  EXPECT_EQ(window[1], ScreenStep::Printed("Line 500."));
  EXPECT_EQ(window.back(), ScreenStep::Of(Kind::kLineEnd));
  EXPECT_EQ(window.size(), 1 + 2 * ScreenKeeper::kMostLines);
  // A text longer than all the window keeps is left out; the rest stays.
  console.PrintLine(std::string(ScreenKeeper::kMostBytes + 1, 'x'));
  window = kept.keeper.Window();
  EXPECT_EQ(window[window.size() - 2], ScreenStep::Of(Kind::kLineEnd));
  EXPECT_EQ(window[window.size() - 3], ScreenStep::Printed("Line 1499."));
}

}  // namespace
}  // namespace korqun
