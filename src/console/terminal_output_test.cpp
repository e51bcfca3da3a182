/*
 * Runs the painter's output through a small terminal emulator and checks that cells, cursor and
 * modes match the ScreenModel. The fixture's Paint joins the three: the painter turns the model's
 * changes into bytes, and MiniTerminal carries them out. Painter and terminal keep their state
 * between calls, so a later Paint is tested on top of what the earlier ones left. RestoreSequence
 * is checked byte for byte instead.
 */
#include "console/terminal_output.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace korqun {
namespace {

// Just enough of a VT terminal to replay what the painter sends: cursor
// positions, colours, clearing, scroll regions with index, and glyphs.
class MiniTerminal {
 public:
  MiniTerminal() { Clear(); }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        i = Escape(bytes, i);
        continue;
      }
      // Line feeds, carriage returns and tabs fail here, so the painter has to move the cursor by
      // escape sequences.
      ASSERT_GE(static_cast<unsigned char>(bytes[i]), 0x20) << "raw control byte at " << i;
      char32_t codePoint;
      std::size_t length = DecodeUtf8(bytes.substr(i), codePoint);
      ASSERT_GT(length, 0u) << "invalid UTF-8 at " << i;
      Put(std::string(bytes.substr(i, length)), CodePointWidth(codePoint));
      i += length;
    }
  }

  std::string Glyph(int row, int column) const { return cells_[row - 1][column - 1].glyph; }
  Colour Background(int row, int column) const { return cells_[row - 1][column - 1].background; }
  int row = 1, column = 1;
  bool regionSet = false;
  bool cursorVisible = true;

 private:
  struct TermCell {
    std::string glyph = " ";
    Colour background = Colour::kBlack;
  };

  void Clear() {
    for (auto& line : cells_) line.fill(TermCell{});
  }

  void Put(const std::string& glyph, int width) {
    if (width == 0) {
      // The cursor's own cell has index column - 1, so this joins the mark to the cell on its
      // left.
      cells_[row - 1][column - 2].glyph += glyph;
      return;
    }
    ASSERT_LE(column + width - 1, kScreenColumns) << "glyph past column 80";
    cells_[row - 1][column - 1] = TermCell{glyph, background_};
    if (width == 2) cells_[row - 1][column] = TermCell{"", background_};
    // Unlike the model, this terminal does not wrap: after column 80 the cursor stays there until
    // a sequence moves it.
    column = std::min(column + width, kScreenColumns);
  }

  // Carries out the sequence that starts at i and returns the index just after it.
  std::size_t Escape(std::string_view bytes, std::size_t i) {
    if (bytes.substr(i, 2) ==
        "\x1b"
        "D") {
      if (row == bottom_) {
        for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
        // The row scrolled in is filled with a glyph the tests never print, so the comparison
        // fails unless the painter draws that row itself.
        cells_[bottom_ - 1].fill(TermCell{"?", Colour::kBlack});  // colours unknown
      } else {
        ++row;
      }
      return i + 2;
    }
    std::size_t end = bytes.find_first_of("HJmrlh", i + 2);
    std::string parameters(bytes.substr(i + 2, end - i - 2));
    int first = 0, second = 0;
    std::sscanf(parameters.c_str(), "%d;%d", &first, &second);
    switch (bytes[end]) {
      case 'H':
        // A missing parameter reads as 0 and stands for 1, so a bare H goes to the top left
        // corner.
        row = first == 0 ? 1 : first, column = second == 0 ? 1 : second;
        break;
      case 'J':
        Clear();
        break;
      case 'm':
        // The number after the last semicolon is taken as the background: 47 less 40 gives the
        // Colour with value 7.
        if (parameters.size() > 2)
          background_ =
              static_cast<Colour>(std::stoi(parameters.substr(parameters.rfind(';') + 1)) - 40);
        break;
      case 'r':
        regionSet = !parameters.empty();
        top_ = regionSet ? first : 1, bottom_ = regionSet ? second : kScreenRows;
        // A change of the region also sends the cursor home, so the painter has to place it again
        // afterwards.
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

  std::array<std::array<TermCell, kScreenColumns>, kScreenRows> cells_;
  int top_ = 1, bottom_ = kScreenRows;
  Colour background_ = Colour::kBlack;
};

void ExpectSame(const ScreenModel& screen, const MiniTerminal& terminal) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(terminal.Glyph(row, column), screen.At(row, column).glyph) << row << "," << column;
      // The right half of a wide glyph is compared by its empty text but not by its background.
      if (screen.At(row, column).width != 0) {
        ASSERT_EQ(terminal.Background(row, column), screen.At(row, column).background)
            << row << "," << column;
      }
    }
  }
  EXPECT_EQ(terminal.row, screen.Row());
  EXPECT_EQ(terminal.column, screen.Column());
  EXPECT_FALSE(terminal.regionSet);
  EXPECT_TRUE(terminal.cursorVisible);
}

class PainterTest : public ::testing::Test {
 protected:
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

TEST_F(PainterTest, TerminalFollowsTheModelThroughScrollsAndRedraws) {
  screen.SetWindow(1, kScreenRows);
  screen.SetColours(Colour::kBlack, Colour::kLightGrey);
  // Eighty blanks give all of row 1 the status colours; the wrap after the last one takes up the
  // line end.
  screen.Print(std::string(80, ' '));
  screen.LineEnd();
  screen.MoveCursor(1, 1);
  screen.Print(" Hall");
  screen.SetWindow(2, kScreenRows);
  screen.SetColours(Colour::kLightGrey, Colour::kBlack);
  Paint();
  ExpectSame(screen, terminal);

  for (int line = 0; line < 40; ++line) {
    // Mixes a wide glyph, a combining accent and an escape sequence. Sent on as it is, the
    // sequence would make MiniTerminal clear its cells.
    screen.Print("line " + std::to_string(line) + " \xE4\xB8\xAD e\xCC\x81 \x1b[2J");
    screen.LineEnd();
    if (line % 7 == 0) Paint();
  }
  Paint();
  ExpectSame(screen, terminal);

  screen.SetWindow(10, 15);
  // Fills rows 10 and 11 and half of row 12 over older text, without scrolling the smaller window.
  screen.Print(std::string(200, 'w'));
  Paint();
  ExpectSame(screen, terminal);

  painter.Invalidate();
  Paint();
  ExpectSame(screen, terminal);
}

TEST_F(PainterTest, SendsOnlyWhatChanged) {
  screen.Print("hello");
  Paint();
  // Nothing changed since the first call, and last holds the output of this one alone.
  Paint();
  EXPECT_EQ(last.find("hello"), std::string::npos);
  // Column 5 holds the "o", so the four letters before it must not be sent again.
  screen.MoveCursor(1, 5);
  screen.Print("!");
  Paint();
  EXPECT_NE(last.find("!"), std::string::npos);
  EXPECT_EQ(last.find("hell"), std::string::npos);
  ExpectSame(screen, terminal);
}

TEST(RestoreSequenceTest, LeavesNoRegionAndPutsTheCursorBelowTheText) {
  EXPECT_EQ(RestoreSequence(12), "\x1b[r\x1b[0m\x1b[12;1H\r\n\x1b[?25h");
  // With nothing used there is no text to step below, so no line end is sent.
  EXPECT_EQ(RestoreSequence(0), "\x1b[r\x1b[0m\x1b[H\x1b[?25h");
}

}  // namespace
}  // namespace korqun
