/*
 * Turns the game's output into bytes for a terminal that is written line by line, with no cursor
 * addressing beyond the current row. Printed text, tabs and status lines go through Emit, which
 * keeps streamColumn_ in step with what was written; LineEnd sets it back to zero. Editing depends
 * on that count: BeginEdit or RestartEdit fixes the start column, and ShowEditedLine then redraws
 * the typed text from there each time. The bytes are appended to a string the caller owns, so
 * nothing is shown until the caller writes it.
 */
#include "console/terminal/lines.h"

#include <algorithm>

#include "console/terminal/screen.h"
#include "console/text/glyphs.h"

namespace korqun {
namespace {

constexpr int kNarrowestEdit = 10;  // fewer free columns: the line is edited on a row of its own

void AppendCursorForward(std::string& out, int columns) {
  if (columns <= 0) return;  // CUF 0 would move one column
  out += "\x1b[" + std::to_string(columns) + "C";
}

}  // namespace

// Widths are counted in bytes. At width 4, "abcdefghij kl" first loses "abcd" and "efgh"; "ij"
// stays open, but "ij kl" would take 5, so "ij" and "kl" become separate lines. Runs of blanks
// collapse to one, and empty text gives no lines.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  width = std::max(width, 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
    while (line.size() > static_cast<std::size_t>(width)) {
      lines.push_back(line.substr(0, static_cast<std::size_t>(width)));
      line.erase(0, static_cast<std::size_t>(width));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void TerminalLines::Begin(int rows, int columns) {
  columns_ = columns > 0 ? columns : kScreenColumns;
  std::string notice = "Kor-QUN wants a terminal of at least " + std::to_string(kMinimumColumns) +
                       "x" + std::to_string(kMinimumRows) + "; this one is " +
                       (columns > 0 ? std::to_string(columns) + "x" + std::to_string(rows)
                                    : std::string("of unknown size")) +
                       ". Showing the game as plain lines.";
  streamColumn_ = 0;  // a cleared terminal, or a fresh row at start-up
  for (const std::string& line : WrapWords(notice, columns_)) {
    out_ += line;
    LineEnd();
  }
}

// The count runs on past the terminal's own wrapping: 100 columns written at width 80 leave 100
// here, which is why readers take it modulo columns_.
void TerminalLines::Emit(std::string_view glyphText, int width) {
  out_ += glyphText;
  streamColumn_ += width;
}

void TerminalLines::Print(std::string_view text) {
  GlyphStream glyphs(text);
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (glyph.text == "\t") {
      // Tab stops are counted from the start of the terminal row. At width 20 with 23 columns
      // written, the row column is 3, so 5 blanks reach column 8.
      int blanks = 8 - (streamColumn_ % columns_) % 8;
      Emit(std::string(static_cast<std::size_t>(blanks), ' '), blanks);
    } else {
      Emit(glyph.text, glyph.width);
    }
  }
}

void TerminalLines::LineEnd() {
  out_ += '\n';
  streamColumn_ = 0;
}

void TerminalLines::DrawStatusLine(const StatusLine& status) {
  // The status line needs a line to itself, so a half-written line is ended first.
  if (streamColumn_ > 0) LineEnd();
  // Laid out for the terminal's width, or as narrow as keeps the score part whole.
  int width = std::max(columns_, static_cast<int>(VisibleGlyphs(status.scorePart).size()) + 2);
  StatusLayout layout = LayOutStatusLine(status, width);
  auto end = layout.row.end();
  while (end != layout.row.begin() && (end - 1)->Is(' ')) --end;
  for (auto cell = layout.row.begin(); cell != end; ++cell) Emit(cell->Glyph(), cell->Width());
  LineEnd();
}

void TerminalLines::BeginEdit() {
  editStart_ = streamColumn_ % columns_;
  if (streamColumn_ > 0 && editStart_ == 0) editStart_ = columns_;  // waits at the last column
  editOffset_ = 0;
}

// The text before the edit is counted afresh from column 0, so BeginEdit must come last to find
// the new start column.
void TerminalLines::RestartEdit(std::string_view before, bool midRow) {
  if (midRow) out_ += "\r\n";
  streamColumn_ = 0;
  GlyphStream glyphs(before);
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (glyph.text != "\t") Emit(glyph.text, glyph.width);
  }
  BeginEdit();
}

void TerminalLines::ShowEditedLine(const LineEditor& editor) {
  const int width = columns_;
  // At width 80, a start column of 69 leaves 10 columns and stays; 70 leaves 9 and moves to a new
  // row. A start equal to the width always moves.
  if (width - editStart_ - 1 < kNarrowestEdit) {
    out_ += "\r\n";
    editStart_ = 0;
    streamColumn_ = 0;
  }
  // One column is held back so that the cursor can stand after the last glyph without reaching the
  // next row.
  int room = std::max(1, width - editStart_ - 1);
  std::vector<Glyph> glyphs = VisibleGlyphs(editor.Line());
  int cursorColumn = 0;
  for (const Glyph& glyph : glyphs) {
    if (glyph.source < editor.Cursor()) cursorColumn += glyph.width;
  }
  // The view scrolls only as far as the cursor forces it: with room 73 and the cursor at column
  // 100, the offset becomes 27.
  if (cursorColumn < editOffset_) editOffset_ = cursorColumn;
  if (cursorColumn > editOffset_ + room) editOffset_ = cursorColumn - room;
  out_ += '\r';
  AppendCursorForward(out_, editStart_);
  int column = 0;
  for (const Glyph& glyph : glyphs) {
    // A wide glyph that would straddle either edge of the view is left out whole.
    if (column >= editOffset_ && column + glyph.width <= editOffset_ + room) out_ += glyph.text;
    column += glyph.width;
  }
  // Erasing to the end of the row removes what a longer earlier drawing left behind.
  out_ += "\x1b[K\r";
  AppendCursorForward(out_, editStart_ + cursorColumn - editOffset_);
}

void TerminalLines::EraseEditedLine() {
  out_ += '\r';
  AppendCursorForward(out_, editStart_);
  out_ += "\x1b[K";
}

std::string_view TerminalLines::RestoreSequence() const {
  // A fresh row is started only when printed text left the current one unfinished.
  return streamColumn_ > 0 ? "\x1b[0m\x1b[?25h\r\n" : "\x1b[0m\x1b[?25h";
}

}  // namespace korqun
