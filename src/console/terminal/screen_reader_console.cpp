#include "console/terminal/screen_reader_console.h"

#include "console/terminal/typed_line.h"
#include "console/text/glyphs.h"
#include "console/text/status_row.h"
#include "console/text/visible_text.h"

namespace korqun {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A row's text is kept to be written again (after Ctrl-Z, a resize) while
// it is no longer than this: a prompt, not a long listing.
constexpr std::size_t kLongestRowText = 1024;

// The columns a row has taken after text that has no line end, from
// `columns` on: a tab goes on to the next multiple of eight.
long ColumnsAfter(long columns, std::string_view text) {
  GlyphStream glyphs(text);
  for (Glyph glyph; glyphs.Next(glyph);) {
    columns = glyph.text == "\t" ? (columns / 8 + 1) * 8 : columns + glyph.width;
  }
  return columns;
}

// The bytes form of a text, as the plain lines count it.
std::string BytesForm(std::string_view text) {
  std::string visible;
  AppendVisibleBytes(visible, text);
  return visible;
}

}  // namespace

ScreenReaderConsole::ScreenReaderConsole(int inputFd, int outputFd) : terminal_(inputFd, outputFd) {
  terminal_.Take(*this);
  ReadColumns();
}

ScreenReaderConsole::~ScreenReaderConsole() {
  Shutdown();
}

void ScreenReaderConsole::Shutdown() {
  if (!terminal_.Release()) return;
  if (rowColumns_ > 0) out_ += '\n';  // the shell's line starts on a row of its own
  terminal_.GiveBack(out_);
  out_.clear();
}

void ScreenReaderConsole::ReadColumns() {
  int rows = 0;
  int columns = 0;
  columns_ = TerminalSize(terminal_.Device().OutputFd(), rows, columns) ? columns : kScreenColumns;
}

void ScreenReaderConsole::Flush() {
  terminal_.Device().Write(out_);
  out_.clear();
  terminal_.PublishRestore(rowColumns_ > 0 ? "\r\n" : "");
}

// Writes text in the bytes form as a terminal takes it, and counts the
// columns of the row it goes on.
void ScreenReaderConsole::Write(std::string_view visible) {
  const std::size_t from = out_.size();
  AppendVisibleUtf8(out_, visible);
  rowTextKept_ = rowTextKept_ && rowText_.size() + (out_.size() - from) <= kLongestRowText;
  if (rowTextKept_) rowText_.append(out_, from);
  rowColumns_ = ColumnsAfter(rowColumns_, visible);
}

void ScreenReaderConsole::LineEnd() {
  out_ += '\n';
  rowColumns_ = 0;
  rowText_.clear();
  rowTextKept_ = true;
}

void ScreenReaderConsole::ClearWindow() {
  cursor_.ClearWindow();
  roomEntered_ = true;
}

// A room entered, or a new score: one line of its own.
void ScreenReaderConsole::DrawStatusLine(const StatusLine& status) {
  std::string spoken = SpokenStatusLine(status);
  if (roomEntered_ || spoken != status_) {
    if (rowColumns_ > 0) LineEnd();
    Write(BytesForm(spoken));
    LineEnd();
    status_ = std::move(spoken);
    roomEntered_ = false;
  }
  cursor_.ShowStatusLine();
  Printed();
}

void ScreenReaderConsole::Print(std::string_view text) {
  const std::string visible = BytesForm(text);
  Write(visible);
  cursor_.Advance(visible.size());
  Printed();
}

void ScreenReaderConsole::PrintLine(std::string_view text) {
  const std::string visible = BytesForm(text);
  Write(visible);
  cursor_.Advance(visible.size());
  LineEnd();
  cursor_.LineEnd();
  Printed();
}

// After output: a stop signal ends even output that never waits for input,
// a resize or Ctrl-Z is taken up at once, and long output goes as it comes.
void ScreenReaderConsole::Printed() {
  terminal_.TakeSignals([this](InputEvent event) { TakeEvent(event); });
  if (out_.size() >= kChunk) Flush();
}

void ScreenReaderConsole::TakeEvent(InputEvent event) {
  switch (event) {
    case InputEvent::kSuspend:
      if (rowColumns_ > 0 || editor_ != nullptr)
        out_ += '\n';  // the shell's line on a row of its own
      terminal_.Suspend(out_);
      out_.clear();
      RestartRow(false);
      break;
    case InputEvent::kContinued:  // stopped by someone else: the key mode is back, the row not
      RestartRow(true);
      break;
    case InputEvent::kResized:
      ReadColumns();
      if (editor_ != nullptr) RestartRow(true);  // the terminal may have wrapped the row anew
      break;
    case InputEvent::kKey:
      break;
  }
}

Key ScreenReaderConsole::NextKey(KeyUse use) {
  Key key;
  for (;;) {
    const InputEvent event = terminal_.Next(key, use, [this] { Flush(); });
    if (event != InputEvent::kKey) {
      TakeEvent(event);
      continue;
    }
    if (key.kind == KeyKind::kControl && key.control == kRedrawKey) {
      RestartRow(true);
      continue;
    }
    return key;
  }
}

// The line starts after what stands on the row.
void ScreenReaderConsole::StartLine() {
  int column = static_cast<int>(rowColumns_ % columns_);
  if (rowColumns_ > 0 && column == 0) column = columns_;  // waits at the last column
  echo_.Begin(column, columns_, out_);
}

// What stood on the row again, on a row of its own (from a fresh row, or
// after a line end when midRow), and the edited line after it.
void ScreenReaderConsole::RestartRow(bool midRow) {
  if (midRow && (rowColumns_ > 0 || editor_ != nullptr)) out_ += '\n';
  if (!rowTextKept_) rowText_.clear();
  out_ += rowText_;
  rowColumns_ = ColumnsAfter(0, rowText_);
  rowTextKept_ = true;
  if (editor_ == nullptr) return;
  StartLine();
  echo_.Show(editor_->Line(), editor_->Cursor(), out_);
}

std::string ScreenReaderConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  LineEditor editor(typed_);
  TypingLine typing(editor_, editor);
  StartLine();
  EditLine(editor);
  std::string line = editor.Line();
  echo_.Show(line, line.size(), out_);
  echo_.Finish(line, out_);
  cursor_.Advance(BytesForm(line).size());
  cursor_.LineEnd();
  LineEnd();
  typed_.Add(line);
  return line;
}

// Takes keys into the editor until the line is entered; Ctrl-D on an empty
// line ends the input. The line is echoed once the keys that have come are
// all taken.
void ScreenReaderConsole::EditLine(LineEditor& editor) {
  TypeLine(
      terminal_.Device(), editor, [this] { return NextKey(KeyUse::kLine); },
      [](const LineEditor&, bool) { return LineShown::kPending; },
      [this](const LineEditor& edited) { echo_.Show(edited.Line(), edited.Cursor(), out_); });
}

void ScreenReaderConsole::WaitForKey() {
  NextKey(KeyUse::kAnswer);
}

}  // namespace korqun
