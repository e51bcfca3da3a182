#include "console/terminal/screen_line.h"

#include "console/text/glyphs.h"

namespace korqun {

// No byte of a line takes more than a tab's eight columns, and each row the
// line goes on from holds all but at most one column of it (a wide glyph that
// did not fit), so a line that cannot take more rows than the window has
// cannot push its start out.
bool ScreenLine::MayPushItsStart(const ScreenModel& screen, std::string_view line) const {
  const std::size_t widest = static_cast<std::size_t>(under_.column - 1) + 8 * line.size();
  const std::size_t rows = 1 + widest / static_cast<std::size_t>(screen.Columns() - 1);
  return rows > static_cast<std::size_t>(screen.Rows() - screen.WindowTop() + 1);
}

// Returns the rows the window scrolled.
int ScreenLine::Put(ScreenModel& screen, std::string_view line, std::size_t cursor) const {
  screen.PutBack(under_);
  const long scrolledBefore = screen.TotalScrolled();
  bool cursorInside = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  long scrolledAtCursor = 0;
  GlyphStream glyphs(line);
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (!cursorInside && glyph.source >= cursor) {
      cursorInside = true;
      cursorRow = screen.Row(), cursorColumn = screen.Column();
      scrolledAtCursor = screen.TotalScrolled();
    }
    screen.Put(glyph, Wrap::kCharacters);
  }
  if (cursorInside) {  // at the end the cursor is where printing left it
    screen.MoveCursor(cursorRow - static_cast<int>(screen.TotalScrolled() - scrolledAtCursor),
                      cursorColumn);
  }
  return static_cast<int>(screen.TotalScrolled() - scrolledBefore);
}

bool ScreenLine::Show(ScreenModel& screen, std::string_view line, std::size_t cursor, bool force) {
  int scrolled = 0;
  if (!force && MayPushItsStart(screen, line)) {
    // Tried on a copy first, which only a small window and a long line need.
    ScreenModel tried = screen;
    tried.ForgetScrolls();
    scrolled = Put(tried, line, cursor);
    if (under_.row - scrolled < screen.WindowTop()) return false;
    screen.Replace(tried);
  } else {
    scrolled = Put(screen, line, cursor);
  }
  under_.Scroll(scrolled, screen.WindowTop());
  return true;
}

}  // namespace korqun
