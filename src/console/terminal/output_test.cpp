/*
 * Checks the painter by running its bytes through a small terminal emulator and comparing the
 * resulting picture with the model. Painted ties the three together: a test changes the screen,
 * Paint sends the difference to the emulator, and ExpectSame compares glyphs, styles and cursor.
 * Because painter and emulator both keep their state between paints, an error in an earlier update
 * can show up in a later comparison. Some tests also search the last bytes sent, to see how much
 * was redrawn.
 */
#include "console/terminal/output.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korqun {
namespace {

// Just enough of a VT terminal to replay what the painter sends: cursor
// positions, the painter's colour sequences, clearing, scroll regions with
// index, and glyphs.
class MiniTerminal {
 public:
  MiniTerminal(int rows, int columns) : rows_(rows), columns_(columns), bottom_(rows) { Clear(); }

  // Bytes are either an escape sequence, handed to Escape, or one UTF-8 code point. Any other
  // control byte fails the test, so the painter may not move the cursor with a carriage return or
  // line feed.
  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        i = Escape(bytes, i);
        continue;
      }
      ASSERT_GE(static_cast<unsigned char>(bytes[i]), 0x20) << "raw control byte at " << i;
      char32_t codePoint;
      std::size_t length = DecodeUtf8(bytes.substr(i), codePoint);
      ASSERT_GT(length, 0u) << "invalid UTF-8 at " << i;
      Put(std::string(bytes.substr(i, length)), CodePointWidth(codePoint));
      i += length;
    }
  }

  std::string Glyph(int row, int column) const { return At(row, column).glyph; }
  CellStyle Style(int row, int column) const { return At(row, column).style; }
  int row = 1, column = 1;
  bool regionSet = false;
  bool cursorVisible = true;

 private:
  // An empty glyph marks the right half of a wide one.
  struct TermCell {
    std::string glyph = " ";
    CellStyle style = CellStyle::kText;
  };

  const TermCell& At(int r, int c) const {
    return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)];
  }
  TermCell& At(int r, int c) {
    return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)];
  }

  void Clear() { cells_.assign(static_cast<std::size_t>(rows_ * columns_), TermCell{}); }

  void Put(const std::string& glyph, int width) {
    // A joining mark has no cell of its own: after "e" is put at column 3 the cursor is at 4, so
    // the mark is added to the cell at 3.
    if (width == 0) {
      At(row, column - 1).glyph += glyph;
      return;
    }
    ASSERT_LE(column + width - 1, columns_) << "glyph past the last column";
    At(row, column) = TermCell{glyph, style_};
    if (width == 2) At(row, column + 1) = TermCell{"", style_};
    // The cursor stops at the last column instead of wrapping, so the painter has to address the
    // next row itself.
    column = std::min(column + width, columns_);
  }

  // Carries out one sequence and returns the index just after it, where Feed goes on.
  std::size_t Escape(std::string_view bytes, std::size_t i) {
    if (bytes.substr(i, 2) ==
        "\x1b"
        "D") {
      if (row == bottom_) {
        for (int r = top_; r < bottom_; ++r) {
          for (int c = 1; c <= columns_; ++c) At(r, c) = At(r + 1, c);
        }
        // The rows scrolled in hold a visible "?", so a painter that took them for blanks and
        // skipped them would fail the comparison.
        for (int c = 1; c <= columns_; ++c) At(bottom_, c) = TermCell{"?"};  // colours unknown
      } else {
        ++row;
      }
      return i + 2;
    }
    std::size_t end = bytes.find_first_of("HJmrlh", i + 2);
    std::string parameters(bytes.substr(i + 2, end - i - 2));
    // Missing parameters stay 0, also for "?25l", where the scan matches nothing; the cases below
    // turn 0 into their defaults.
    int first = 0, second = 0;
    std::sscanf(parameters.c_str(), "%d;%d", &first, &second);
    switch (bytes[end]) {
      case 'H':
        row = first == 0 ? 1 : first, column = second == 0 ? 1 : second;
        break;
      case 'J':
        Clear();
        break;
      case 'm':
        style_ =
            parameters == "0;7" || parameters == "0;30;47" ? CellStyle::kStatus : CellStyle::kText;
        break;
      case 'r':
        regionSet = !parameters.empty();
        // Without parameters the region is the full screen again. Either form sends the cursor
        // home, so the painter must position it before drawing or scrolling.
        top_ = regionSet ? first : 1, bottom_ = regionSet ? second : rows_;
        row = 1, column = 1;
        break;
      case 'l':
        cursorVisible = false;
        break;
      case 'h':
        cursorVisible = true;
        break;
    }
    return end + 1;
  }

  int rows_;
  int columns_;
  std::vector<TermCell> cells_;
  int top_ = 1, bottom_;
  CellStyle style_ = CellStyle::kText;
};

// The checks after the loop hold for every finished paint: the cursor is visible at the model's
// position and no scroll region is left set.
void ExpectSame(const ScreenModel& screen, const MiniTerminal& terminal) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Columns(); ++column) {
      ASSERT_EQ(terminal.Glyph(row, column), screen.At(row, column).Glyph())
          << row << "," << column;
      // The style of a right half is not compared, as the painter sends a style only with the left
      // half.
      if (screen.At(row, column).Width() != 0) {
        ASSERT_EQ(terminal.Style(row, column), screen.At(row, column).Style())
            << row << "," << column;
      }
    }
  }
  EXPECT_EQ(terminal.row, screen.Row());
  EXPECT_EQ(terminal.column, screen.Column());
  EXPECT_FALSE(terminal.regionSet);
  EXPECT_TRUE(terminal.cursorVisible);
}

// The painter and the terminal must start together and see the same bytes, since the painter
// relies on its record of what was sent. Only the latest paint's bytes are kept in last.
struct Painted {
  Painted(int rows, int columns, ColourScheme colours)
      : screen(rows, columns), painter(colours), terminal(rows, columns) {}

  void Paint() {
    std::string out;
    painter.Paint(screen, out);
    terminal.Feed(out);
    last = out;
  }

  ScreenModel screen;
  TerminalPainter painter;
  MiniTerminal terminal;
  std::string last;
};

TEST(PainterTest, TerminalFollowsTheModelThroughScrollsAndRedraws) {
  for (auto [rows, columns] : {std::pair{25, 80}, std::pair{40, 120}, std::pair{5, 20}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    Painted painted(rows, columns, ColourScheme::kTerminal);
    ScreenModel& screen = painted.screen;
    screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
    painted.Paint();
    ExpectSame(screen, painted.terminal);

    for (int line = 0; line < 40; ++line) {
      // The text mixes a wide glyph, a letter with a joined accent and a clear sequence. If that
      // sequence reached the terminal raw, it would wipe the picture and the comparison would
      // fail.
      screen.Print("line " + std::to_string(line) + " \xE4\xB8\xAD e\xCC\x81 \x1b[2J");
      screen.LineEnd();
      // Painting only every seventh line lets scrolls pile up between paints; on the 5-row screen
      // that is more lines than there are rows.
      if (line % 7 == 0) painted.Paint();
    }
    painted.Paint();
    ExpectSame(screen, painted.terminal);

    screen.DrawStatusLine(StatusLine{"Cellar", "| 5/10 ", 73});
    screen.Print(std::string(200, 'w'));
    painted.Paint();
    ExpectSame(screen, painted.terminal);

    // The model is unchanged here, so this checks that a full redraw gives the same picture as the
    // updates did.
    painted.painter.Invalidate();
    painted.Paint();
    ExpectSame(screen, painted.terminal);
  }
}

TEST(PainterTest, TheStatusLineIsInverseVideoOrTheClassicColours) {
  const struct {
    ColourScheme colours;
    std::string status;
    std::string text;
  } cases[] = {{ColourScheme::kTerminal, "0;7", "0"},
               {ColourScheme::kClassic, "0;30;47", "0;37;40"}};
  for (const auto& c : cases) {
    Painted painted(25, 80, c.colours);
    painted.screen.DrawStatusLine(StatusLine{"Hall", "| 0/10 ", 73});
    painted.Paint();
    // The status row starts with a blank, so the style sequence is followed directly by " Hall".
    EXPECT_NE(painted.last.find("\x1b[" + c.status + "m Hall"), std::string::npos);
    EXPECT_NE(painted.last.find("\x1b[" + c.text + "m "), std::string::npos);
    ExpectSame(painted.screen, painted.terminal);
  }
}

TEST(PainterTest, SendsOnlyWhatChanged) {
  Painted painted(25, 80, ColourScheme::kTerminal);
  painted.screen.Print("hello");
  painted.Paint();
  // The second paint has nothing to draw, and last now holds its bytes alone.
  painted.Paint();
  EXPECT_EQ(painted.last.find("hello"), std::string::npos);
  // Column 5 holds the "o" of "hello", so one cell changes; "hell" in the output would mean that
  // unchanged cells were sent again.
  painted.screen.MoveCursor(1, 5);
  painted.screen.Print("!");
  painted.Paint();
  EXPECT_NE(painted.last.find("!"), std::string::npos);
  EXPECT_EQ(painted.last.find("hell"), std::string::npos);
  ExpectSame(painted.screen, painted.terminal);
}

TEST(PainterTest, ASizeChangeDrawsEverythingAnew) {
  Painted small(5, 20, ColourScheme::kTerminal);
  small.screen.Print("hello");
  small.Paint();
  // The painter itself is kept and still remembers 5 by 20, so it has to notice the new size
  // without a call to Invalidate.
  small.screen = ScreenModel(6, 30);
  small.screen.Print("hello");
  small.terminal = MiniTerminal(6, 30);
  small.Paint();
  EXPECT_NE(small.last.find("\x1b[2J"), std::string::npos);
  ExpectSame(small.screen, small.terminal);
}

// With row 12 used, the cursor goes there and a line feed takes it to the row below; with 0 it
// goes to the top left corner.
TEST(RestoreSequenceTest, LeavesNoRegionAndPutsTheCursorBelowTheText) {
  EXPECT_EQ(RestoreSequence(12), "\x1b[r\x1b[0m\x1b[12;1H\r\n\x1b[?25h");
  EXPECT_EQ(RestoreSequence(0), "\x1b[r\x1b[0m\x1b[H\x1b[?25h");
}

}  // namespace
}  // namespace korqun
