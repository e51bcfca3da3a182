#include "console/terminal/screen_reader_console.h"

#include "console/stop_signals.h"
#include "console/terminal/signals.h"
#include "console/text/glyphs.h"
#include "console/text/status_row.h"
#include "console/text/visible_text.h"

namespace korqun {
namespace {

constexpr char kRedrawKey = 'L' & 0x1F;
constexpr std::size_t kChunk = 64 * 1024;
// A row's text is kept to be written again (after Ctrl-Z, a resize) while
// it is no longer than this: a prompt, not a long listing.
constexpr std::size_t kLongestRowText = 1024;

void ShutdownAtExit(void* console) {
  static_cast<ScreenReaderConsole*>(console)->Shutdown();
}

// Clears the editor's place when ReadLine leaves, also by an exception.
class EditingLine {
 public:
  EditingLine(const LineEditor*& slot, const LineEditor& editor) : slot_(slot) { slot_ = &editor; }
  ~EditingLine() { slot_ = nullptr; }
  EditingLine(const EditingLine&) = delete;
  EditingLine& operator=(const EditingLine&) = delete;

 private:
  const LineEditor*& slot_;
};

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

ScreenReaderConsole::ScreenReaderConsole(int inputFd, int outputFd) : device_(inputFd, outputFd) {
  InstallTerminalSignals();
  device_.EnterKeyMode();
  SetShutdownAtExit(ShutdownAtExit, this);
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), kPasteMarksOff);
  ReadColumns();
}

ScreenReaderConsole::~ScreenReaderConsole() {
  Shutdown();
}

void ScreenReaderConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  SetShutdownAtExit(nullptr, nullptr);
  if (rowColumns_ > 0) out_ += '\n';  // the shell's line starts on a row of its own
  device_.Write(out_);
  out_.clear();
  device_.LeaveKeyMode();
  WithdrawCrashRestore();
}

void ScreenReaderConsole::ReadColumns() {
  int rows = 0;
  int columns = 0;
  columns_ = TerminalSize(device_.OutputFd(), rows, columns) ? columns : kScreenColumns;
}

void ScreenReaderConsole::Flush() {
  device_.Write(out_);
  out_.clear();
  std::string restore(kPasteMarksOff);
  if (rowColumns_ > 0) restore += "\r\n";
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), restore);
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
  ThrowIfStopRequested();
  while (std::optional<InputEvent> event = device_.TakeSignalEvent()) TakeEvent(*event);
  if (out_.size() >= kChunk) Flush();
}

void ScreenReaderConsole::TakeEvent(InputEvent event) {
  switch (event) {
    case InputEvent::kSuspend:
      if (rowColumns_ > 0 || editor_ != nullptr)
        out_ += '\n';  // the shell's line on a row of its own
      device_.Write(out_);
      out_.clear();
      WithdrawCrashRestore();
      device_.Suspend();
      RestartRow(false);
      break;
    case InputEvent::kContinued:  // stopped by someone else: the modes may have changed
      device_.EnterKeyMode();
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
    if (!device_.TakeArrivedKey(key, use)) {
      Flush();
      InputEvent event = device_.Next(key, use);
      if (event != InputEvent::kKey) {
        TakeEvent(event);
        continue;
      }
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
  EditingLine editing(editor_, editor);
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
  RefusedText refused;
  bool unshown = false;
  for (;;) {
    if (unshown && !device_.InputArrived()) {
      echo_.Show(editor.Line(), editor.Cursor(), out_);
      unshown = false;
    }
    const Key key = NextKey(KeyUse::kLine);
    if (refused.Refuses(key, editor)) {
      device_.SkipArrivedText();
      continue;
    }
    const LineEditor before = editor;
    const LineEditor::Outcome outcome = editor.Apply(key);
    if (outcome == LineEditor::Outcome::kEndOfInput) CloseConsole();
    if (outcome == LineEditor::Outcome::kDone) return;
    const bool taken = key.kind != KeyKind::kText || editor.Line().size() != before.Line().size();
    unshown = true;
    refused.After(key, before, taken);
  }
}

void ScreenReaderConsole::WaitForKey() {
  NextKey(KeyUse::kAnswer);
}

}  // namespace korqun
