#include "console/terminal/echoed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

// A terminal's rows as the echo leaves them: glyphs written at the cursor
// (a mark joins the cell before it), a backspace one column back, a line
// end a new row, a glyph past the right edge on the next row.
class Rows {
 public:
  Rows(int columns, const std::string& prompt) : columns_(columns) {
    rows_.emplace_back(static_cast<std::size_t>(columns), " ");
    Take(prompt);
  }
  void Take(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '\b') {
        column_ = std::max(0, column_ - 1);
        ++at;
        continue;
      }
      if (bytes[at] == '\n') {
        NewRow();
        ++at;
        continue;
      }
      char32_t codePoint = 0;
      const std::size_t length = DecodeUtf8(std::string_view(bytes).substr(at), codePoint);
      ASSERT_GT(length, 0u);
      const std::string glyph = bytes.substr(at, length);
      at += length;
      const int width = CodePointWidth(codePoint);
      if (width == 0) {
        rows_.back()[static_cast<std::size_t>(std::max(0, column_ - 1))] += glyph;
        continue;
      }
      if (column_ + width > columns_) NewRow();
      rows_.back()[static_cast<std::size_t>(column_)] = glyph;
      if (width == 2) rows_.back()[static_cast<std::size_t>(column_ + 1)] = "";
      column_ += width;
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& row : rows_) {
      std::string text;
      for (const std::string& cell : row) text += cell;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      texts.push_back(text);
    }
    return texts;
  }
  int Column() const { return column_; }

 private:
  void NewRow() {
    rows_.emplace_back(static_cast<std::size_t>(columns_), " ");
    column_ = 0;
  }
  int columns_;
  int column_ = 0;
  std::vector<std::vector<std::string>> rows_;
};

struct Shown {
  std::string line;
  std::size_t cursor;
};

// Each edit leaves the row holding the prompt and the line, the cursor at
// its place, whatever came before it.
TEST(EchoedLineTest, LeavesTheRowAsTheLineStands) {
  const std::string wide = "\xE4\xB8\xAD";
  const std::string mark = "\xCC\x81";
  const struct {
    std::vector<Shown> steps;
  } cases[] = {
      {{{"l", 1}, {"lo", 2}, {"look", 4}}},
      {{{"look", 4}, {"loo", 3}, {"lo", 2}, {"", 0}}},
      {{{"jmp", 3}, {"jmp", 1}, {"jump", 2}}},               // inside the line
      {{{"abc", 3}, {"abc", 1}, {"bc", 0}, {"Xbc", 1}}},     // Backspace at the start
      {{{"take lamp", 9}, {"go", 2}, {"take lamp", 9}}},     // the history: shorter, longer
      {{{"a" + wide + "b", 5}, {"a" + wide, 4}, {"a", 1}}},  // a wide glyph
      {{{"e", 1}, {"e" + mark, 3}, {"e", 1}, {"ex", 2}}},    // a mark joined, taken away
      {{{"abc", 3}, {"abc", 0}, {"abc", 3}}},
  };
  for (const auto& c : cases) {
    Rows rows(40, "Hero> ");
    EchoedLine echo;
    std::string out;
    echo.Begin(6, 40, out);
    for (const Shown& step : c.steps) {
      out.clear();
      echo.Show(step.line, step.cursor, out);
      rows.Take(out);
      std::string want = "Hero> " + step.line;
      while (want.back() == ' ') want.pop_back();
      EXPECT_EQ(rows.Texts().back(), want) << step.line;
      int column = 6;
      for (const Glyph& glyph : VisibleGlyphs(step.line.substr(0, step.cursor)))
        column += glyph.width;
      EXPECT_EQ(rows.Column(), column) << step.line;
      EXPECT_EQ(out.find('\x1b'), std::string::npos);
    }
  }
}

TEST(EchoedLineTest, TypingAndBackspaceAtTheEndWriteLittle) {
  EchoedLine echo;
  std::string out;
  echo.Begin(6, 80, out);
  EXPECT_EQ(out, "");
  const struct {
    Shown shown;
    std::string written;
  } steps[] = {
      {{"n", 1}, "n"}, {{"no", 2}, "o"}, {{"n", 1}, "\b \b"}, {{"n", 1}, ""}, {{"n", 0}, "\b"},
  };
  for (const auto& step : steps) {
    out.clear();
    echo.Show(step.shown.line, step.shown.cursor, out);
    EXPECT_EQ(out, step.written) << step.shown.line;
  }
}

// A line longer than its row shows the part around the cursor on the row,
// and is written whole, wrapped, once it is entered.
TEST(EchoedLineTest, ALongLineScrollsOnItsRowAndIsWrittenWholeAtTheEnd) {
  std::string line;
  for (int i = 0; i < 30; ++i) line += static_cast<char>('a' + i % 26);
  Rows rows(20, "Hero> ");
  EchoedLine echo;
  std::string out;
  echo.Begin(6, 20, out);
  for (std::size_t length = 1; length <= line.size(); ++length) {
    echo.Show(line.substr(0, length), length, out);
  }
  rows.Take(out);
  EXPECT_EQ(rows.Texts().back(), "Hero> " + line.substr(30 - 13));
  out.clear();
  echo.Show(line, 0, out);  // Home
  rows.Take(out);
  EXPECT_EQ(rows.Texts().back(), "Hero> " + line.substr(0, 13));
  out.clear();
  echo.Finish(line, out);
  rows.Take(out);
  EXPECT_EQ(rows.Texts(),
            (std::vector<std::string>{"Hero> " + line.substr(0, 14), line.substr(14)}));
}

TEST(EchoedLineTest, APromptThatLeavesLittleRoomGivesTheLineARowOfItsOwn) {
  Rows rows(20, "What is it?    ");
  EchoedLine echo;
  std::string out;
  echo.Begin(15, 20, out);
  echo.Show("yes", 3, out);
  rows.Take(out);
  EXPECT_EQ(rows.Texts(), (std::vector<std::string>{"What is it?", "yes"}));
}

}  // namespace
}  // namespace korqun
