/*
 * Brings a terminal up to date with a ScreenModel by sending differences against shown_, the
 * painter's record of the terminal's cells. Paint first makes that record valid, by clearing or by
 * replaying the pending scrolls, then compares it row by row and finally places the cursor.
 * Whatever is sent must also be entered in shown_, or later paints compare against a wrong
 * picture.
 */
#include "console/terminal/output.h"

#include <algorithm>

namespace korqun {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

Cell Unknown() {
  return Cell("\x01", 1);  // never in a model, so it differs from every cell
}

// A glyph the terminal might advance over differently from the model.
bool MayMisplaceCursor(const Cell& cell) {
  return cell.Width() == 2 || cell.IsCluster();  // wide, or carries joined marks
}

// Each sequence begins with a reset, so the result does not depend on the style before it.
std::string_view StyleSequence(ColourScheme colours, CellStyle style) {
  if (colours == ColourScheme::kClassic) {
    return style == CellStyle::kStatus ? "\x1b[0;30;47m" : "\x1b[0;37;40m";
  }
  return style == CellStyle::kStatus ? "\x1b[0;7m" : "\x1b[0m";
}

}  // namespace

void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

void TerminalPainter::Paint(ScreenModel& screen, std::string& out) {
  out += kHideCursor;
  if (!valid_ || screen.Rows() != rows_ || screen.Columns() != columns_) {
    out += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
    rows_ = screen.Rows();
    columns_ = screen.Columns();
    // With every cell unknown, PaintRow finds each one different and draws the whole screen.
    shown_.assign(static_cast<std::size_t>(rows_ * columns_), Unknown());
    styleKnown_ = false;
    valid_ = true;
  } else {
    ReplayScrolls(screen, out);
  }
  // Also needed after a clear: steps left pending would shift shown_ at the next paint, though the
  // rows just drawn already include them.
  screen.ForgetScrolls();
  for (int row = 1; row <= rows_; ++row) PaintRow(screen, row, out);
  AppendCursorPosition(out, screen.Row(), screen.Column());
  out += kShowCursor;
}

// Steps are applied in order to both the terminal and shown_. For rows 2 to 25 scrolled by 3, rows
// 5 to 25 move to 2 to 22, and 23 to 25 become unknown. A step as tall as its region sends
// nothing, since no row survives and PaintRow redraws them all.
void TerminalPainter::ReplayScrolls(const ScreenModel& screen, std::string& out) {
  for (const ScrollStep& step : screen.PendingScrolls()) {
    int height = step.bottom - step.top + 1;
    auto first = shown_.begin() + static_cast<std::ptrdiff_t>(Index(step.top, 1));
    auto end = shown_.begin() + static_cast<std::ptrdiff_t>(Index(step.bottom, 1) + columns_);
    if (step.lines < height) {
      out += "\x1b[";
      out += std::to_string(step.top);
      out += ';';
      out += std::to_string(step.bottom);
      out += 'r';
      // Index scrolls only from the region's bottom row, and setting the region has moved the
      // cursor home.
      AppendCursorPosition(out, step.bottom, 1);
      for (int i = 0; i < step.lines; ++i)
        out +=
            "\x1b"
            "D";  // index: scrolls at the bottom
      out += "\x1b[r";
      std::move(first + step.lines * columns_, end, first);
    }
    // The rows scrolled in are blank in colours the terminal chooses: draw them.
    std::fill(end - std::min(step.lines, height) * columns_, end, Unknown());
  }
}

void TerminalPainter::PaintRow(const ScreenModel& screen, int row, std::string& out) {
  int first = 1;
  while (first <= columns_ && screen.At(row, first) == shown_[Index(row, first)]) ++first;
  if (first > columns_) return;
  // No bounds check is needed: the cell at first differs, so the search stops there at the latest.
  int last = columns_;
  while (screen.At(row, last) == shown_[Index(row, last)]) --last;
  if (screen.At(row, first).Width() == 0 && first > 1) --first;  // start with the whole wide glyph
  if (screen.At(row, last).Width() == 2 && last < columns_) ++last;

  AppendCursorPosition(out, row, first);
  bool placed = true;
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(row, column);
    shown_[Index(row, column)] = cell;
    if (cell.Width() == 0) continue;  // right half: drawn with its left half
    // After a wide or joined glyph the next cell is addressed explicitly, so a different advance
    // in the terminal cannot shift the rest of the row.
    if (!placed) AppendCursorPosition(out, row, column);
    // The style carries over between rows and paints, so it is sent only on a change.
    if (!styleKnown_ || cell.Style() != style_) {
      out += StyleSequence(colours_, cell.Style());
      style_ = cell.Style();
      styleKnown_ = true;
    }
    cell.AppendGlyph(out);
    placed = !MayMisplaceCursor(cell);
  }
}

// The region is reset before the cursor is placed because that reset moves the cursor home. The
// line feed after lastUsedRow also scrolls the terminal if that row is its last.
std::string RestoreSequence(int lastUsedRow) {
  std::string out = "\x1b[r\x1b[0m";
  if (lastUsedRow > 0) {
    AppendCursorPosition(out, lastUsedRow, 1);
    out += "\r\n";
  } else {
    out += "\x1b[H";
  }
  out += kShowCursor;
  return out;
}

}  // namespace korqun
