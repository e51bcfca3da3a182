#include "console/terminal/screen_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text/glyphs.h"

namespace korqun {
namespace {

// How the line looked when the whole screen before it was kept: a copy of
// that screen with the line put over it, the copy scrolled along with it.
class WholeScreenLine {
 public:
  explicit WholeScreenLine(const ScreenModel& screen) : before_(screen) { before_.ForgetScrolls(); }
  bool Show(ScreenModel& screen, std::string_view line, std::size_t cursor, bool force) {
    ScreenModel shown = before_;
    const long from = shown.TotalScrolled();
    int cursorRow = 0;
    int cursorColumn = 0;
    long atCursor = -1;
    GlyphStream glyphs(line);
    for (Glyph glyph; glyphs.Next(glyph);) {
      if (atCursor < 0 && glyph.source >= cursor) {
        cursorRow = shown.Row(), cursorColumn = shown.Column(), atCursor = shown.TotalScrolled();
      }
      shown.Put(glyph, Wrap::kCharacters);
    }
    const auto scrolled = static_cast<int>(shown.TotalScrolled() - from);
    if (!force && before_.Row() - scrolled < before_.WindowTop()) return false;
    before_.ScrollWithCursor(scrolled);
    before_.ForgetScrolls();
    if (atCursor >= 0) {
      shown.MoveCursor(cursorRow - static_cast<int>(shown.TotalScrolled() - atCursor),
                       cursorColumn);
    }
    screen.Replace(shown);
    return true;
  }

 private:
  ScreenModel before_;
};

void ExpectSameScreen(const ScreenModel& got, const ScreenModel& want, const std::string& line) {
  for (int row = 1; row <= want.Rows(); ++row) {
    EXPECT_EQ(got.RowText(row), want.RowText(row)) << "row " << row << " after " << line;
  }
  EXPECT_EQ(got.Row(), want.Row()) << line;
  EXPECT_EQ(got.Column(), want.Column()) << line;
  EXPECT_EQ(got.TotalScrolled(), want.TotalScrolled()) << line;
  EXPECT_EQ(got.PendingScrollLines(), want.PendingScrollLines()) << line;
}

// Keeping only the rows from the line's start down shows each line as
// keeping the whole screen did: growing past the last row and scrolling,
// shrinking again below the rows that scrolled, refused when it would push
// its own start out of the window, and forced.
TEST(ScreenLineTest, ShowsEachLineAsAWholeCopyOfTheScreenWould) {
  struct Step {
    std::string line;
    std::size_t cursor;
    bool force;
  };
  const std::string longLine(70, 'x');
  const Step steps[] = {
      {"look", 4, false},
      {"look at the lamp", 5, false},
      {longLine, 70, false},              // four rows of 20 from column 7: two scrolled
      {"short again", 3, false},          // the rows it scrolled stay scrolled
      {std::string(120, 'y'), 0, false},  // more rows than the window: refused
      {"a\tb\xE4\xB8\xAD" + std::string(17, 'w') + "\xE4\xB8\xAD", 3, false},  // a tab, wide glyphs
      {std::string(120, 'z'), 60, true},  // forced all the same
      {"end", 3, false},
  };
  for (int startRow : {2, 4, 6}) {
    ScreenModel base(6, 20);
    base.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
    for (int row = 2; row < startRow; ++row) {
      base.Print("text row " + std::to_string(row));
      base.LineEnd();
    }
    base.Print("Hero> ");
    ScreenModel screen = base;
    ScreenModel want = base;
    ScreenLine line;
    line.Begin(screen);
    WholeScreenLine whole(want);
    for (const Step& step : steps) {
      SCOPED_TRACE("from row " + std::to_string(startRow));
      const bool shown = whole.Show(want, step.line, step.cursor, step.force);
      EXPECT_EQ(line.Show(screen, step.line, step.cursor, step.force), shown) << step.line;
      ExpectSameScreen(screen, want, step.line);
    }
  }
}

TEST(ScreenLineTest, TellsWhatStandsBeforeItOnItsRow) {
  ScreenModel screen(6, 20);
  screen.Print("Hero> ");
  ScreenLine line;
  line.Begin(screen);
  line.Show(screen, std::string(60, 'q'), 60, true);
  EXPECT_EQ(line.TextBefore(), "Hero> ");
  line.Show(screen, std::string(150, 'q'), 150, true);  // eight rows: the prompt scrolls out
  EXPECT_EQ(line.TextBefore(), std::string(6, ' '));
  line.Begin(screen);
  EXPECT_EQ(line.TextBefore(), std::string(16, 'q'));
}

}  // namespace
}  // namespace korqun
