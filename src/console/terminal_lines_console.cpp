/*
 * Turns output meant for a screen with windows into a stream of lines, and reads input with
 * editing in place. Printed glyphs go to the model in screen_, which tracks cursor and colours,
 * and to the buffer out_; text drawn on row 1 in the status colours goes to the model alone and is
 * sent later as one line. NextKey flushes the buffer before it waits, so the player sees what was
 * printed. ReadLine, NextKey and ShowEditedLine share editStart_ and editOffset_ to redraw the
 * typed line.
 */
#include "console/terminal_lines_console.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "console/stop_signals.h"
#include "console/terminal_output.h"
#include "console/terminal_signals.h"
#include "console/terminal_text.h"

namespace korqun {
namespace {

// Ctrl+L: the mask keeps the low five bits, so 0x4C becomes 0x0C.
constexpr char kRedrawKey = 'L' & 0x1F;
constexpr int kNarrowestEdit = 10;  // fewer free columns: the line is edited on a row of its own

void ShutdownAtExit(void* console) {
  static_cast<TerminalLinesConsole*>(console)->Shutdown();
}

// Only the size written out is used, not the answer to the 1x1 question. A width left at 0 becomes
// kScreenColumns, so ReadLine can divide by the result.
int TerminalWidth(int fd) {
  int rows = 0;
  int columns = 0;
  TerminalHasSize(fd, 1, 1, &rows, &columns);
  return columns > 0 ? columns : kScreenColumns;
}

void AppendCursorForward(std::string& out, int columns) {
  if (columns <= 0) return;  // CUF 0 would move one column
  out += "\x1b[" + std::to_string(columns) + "C";
}

}  // namespace

TerminalLinesConsole::TerminalLinesConsole(int inputFd, int outputFd) : device_(inputFd, outputFd) {
  InstallTerminalSignals();
  device_.EnterKeyMode();
  SetShutdownAtExit(ShutdownAtExit, this);
  PublishRestore();
}

TerminalLinesConsole::~TerminalLinesConsole() {
  Shutdown();
}

// Reached from the destructor and from the exit hook; active_ turns a second call into a no-op.
// The hook is taken back because it holds a plain pointer to this object. A held back status row
// and an unfinished line are completed before key mode is left.
void TerminalLinesConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  SetShutdownAtExit(nullptr, nullptr);
  if (statusPending_) EmitStatusRow();
  if (streamColumn_ > 0) EmitLineEnd();
  out_ += "\x1b[0m\x1b[?25h";
  device_.Write(out_);
  out_.clear();
  device_.LeaveKeyMode();
  WithdrawCrashRestore();
}

// The text depends on whether the cursor stands within a line, so Flush publishes it again after
// each write.
void TerminalLinesConsole::PublishRestore() {
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(),
                      streamColumn_ > 0 ? "\x1b[0m\x1b[?25h\r\n" : "\x1b[0m\x1b[?25h");
}

void TerminalLinesConsole::Flush() {
  device_.Write(out_);
  out_.clear();
  PublishRestore();
}

void TerminalLinesConsole::Emit(std::string_view glyphText, int width) {
  out_ += glyphText;
  streamColumn_ += width;
  if (out_.size() >= 64 * 1024) Flush();
}

void TerminalLinesConsole::EmitLineEnd() {
  out_ += '\n';
  streamColumn_ = 0;
}

// Ends an unfinished line first, so the status text gets a line of its own. Blanks on the right
// are left out; a row of blanks alone still gives an empty line.
void TerminalLinesConsole::EmitStatusRow() {
  statusPending_ = false;
  int end = kScreenColumns;
  while (end > 0 && screen_.At(1, end).glyph == " ") --end;
  if (streamColumn_ > 0) EmitLineEnd();
  for (int column = 1; column <= end; ++column) {
    const Cell& cell = screen_.At(1, column);
    Emit(cell.glyph, cell.width);
  }
  EmitLineEnd();
}

bool TerminalLinesConsole::ComposingStatusRow() const {
  return screen_.Row() == 1 && screen_.Foreground() == Colour::kBlack &&
         screen_.Background() == Colour::kLightGrey;
}

void TerminalLinesConsole::ClearWindow() {
  ThrowIfStopRequested();
  screen_.ClearWindow();
}

void TerminalLinesConsole::SetWindow(int top, int bottom) {
  ThrowIfStopRequested();
  // A window that starts below row 1 means the status line is finished.
  if (top > 1 && statusPending_) EmitStatusRow();
  screen_.SetWindow(top, bottom);
}

void TerminalLinesConsole::SetColours(Colour foreground, Colour background) {
  ThrowIfStopRequested();
  screen_.SetColours(foreground, background);
}

void TerminalLinesConsole::MoveCursor(int row, int column) {
  ThrowIfStopRequested();
  screen_.MoveCursor(row, column);
}

void TerminalLinesConsole::Print(std::string_view text) {
  ThrowIfStopRequested();
  for (const Glyph& glyph : VisibleGlyphs(text)) {
    if (ComposingStatusRow()) {
      statusPending_ = true;
    } else {
      if (statusPending_) EmitStatusRow();
      if (glyph.text == "\t") {
        // Counted from the model's column, as ScreenModel::Tab does, so both advance alike: column
        // 1 gives 8 blanks, column 6 gives 3.
        int blanks = 8 - (screen_.Column() - 1) % 8;
        Emit(std::string(static_cast<std::size_t>(blanks), ' '), blanks);
      } else {
        Emit(glyph.text, glyph.width);
      }
    }
    // The model moves last, because the status test and the tab width need the cursor as it stood
    // before this glyph.
    screen_.Put(glyph);
  }
}

void TerminalLinesConsole::PrintLine(std::string_view text) {
  Print(text);
  if (!ComposingStatusRow()) {
    if (statusPending_) EmitStatusRow();
    EmitLineEnd();
  }
  screen_.LineEnd();
}

// Returns only for a key other than Ctrl+L; other events are handled here and the wait goes on.
// The prompt may be null only when the editor is null too.
Key TerminalLinesConsole::NextKey(const std::string* prompt, const LineEditor* editor) {
  Flush();
  for (;;) {
    Key key;
    InputEvent event = device_.Next(key);
    if (event == InputEvent::kKey &&
        !(key.kind == KeyKind::kControl && key.control == kRedrawKey)) {
      return key;
    }
    if (event == InputEvent::kSuspend) {
      out_ += "\r\n";
      Flush();
      device_.Suspend();
    } else if (event == InputEvent::kContinued) {
      device_.EnterKeyMode();
    }
    if (editor != nullptr) {
      if (event != InputEvent::kResized) {  // on a fresh row: show the prompt again
        if (event == InputEvent::kKey) out_ += "\r\n";
        // The line ends added straight to out_ leave this count alone, so it restarts here and
        // Emit counts up to the new editStart_.
        streamColumn_ = 0;
        for (const Glyph& glyph : VisibleGlyphs(*prompt)) {
          if (glyph.text != "\t") Emit(glyph.text, glyph.width);
        }
        editStart_ = streamColumn_;
      }
      ShowEditedLine(*editor);
    }
    Flush();
  }
}

void TerminalLinesConsole::ShowEditedLine(const LineEditor& editor) {
  int width = TerminalWidth(device_.OutputFd());
  // On 80 columns a start at 69 leaves 10 and stays; a start at 70 leaves 9 and moves to a new
  // row.
  if (width - editStart_ - 1 < kNarrowestEdit) {
    out_ += "\r\n";
    editStart_ = 0;
    streamColumn_ = 0;
  }
  // One column stays free for the cursor when it stands after the last glyph shown.
  int room = std::max(1, width - editStart_ - 1);
  std::vector<Glyph> glyphs = VisibleGlyphs(editor.Line());
  int cursorColumn = 0;
  for (const Glyph& glyph : glyphs) {
    if (glyph.source < editor.Cursor()) cursorColumn += glyph.width;
  }
  // Scrolls just far enough to show the cursor. With room 20 and offset 0, a cursor at column 25
  // gives offset 5; going back to column 3 then gives offset 3.
  if (cursorColumn < editOffset_) editOffset_ = cursorColumn;
  if (cursorColumn > editOffset_ + room) editOffset_ = cursorColumn - room;
  out_ += '\r';
  AppendCursorForward(out_, editStart_);
  int column = 0;
  for (const Glyph& glyph : glyphs) {
    if (column >= editOffset_ && column + glyph.width <= editOffset_ + room) out_ += glyph.text;
    column += glyph.width;
  }
  out_ += "\x1b[K\r";
  AppendCursorForward(out_, editStart_ + cursorColumn - editOffset_);
}

void TerminalLinesConsole::EraseEditedLine() {
  out_ += '\r';
  AppendCursorForward(out_, editStart_);
  out_ += "\x1b[K";
}

std::string TerminalLinesConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  if (statusPending_) EmitStatusRow();
  int width = TerminalWidth(device_.OutputFd());
  // A prompt of 85 columns on a terminal of 80 leaves the cursor 5 columns into its second row.
  editStart_ = streamColumn_ % width;
  if (streamColumn_ > 0 && editStart_ == 0) editStart_ = width;  // waits at the last column
  editOffset_ = 0;
  std::string promptText(prompt);
  LineEditor editor(history_);
  ShowEditedLine(editor);
  for (;;) {
    LineEditor::Outcome outcome = editor.Apply(NextKey(&promptText, &editor));
    if (outcome == LineEditor::Outcome::kEndOfInput) throw ConsoleClosed{};
    if (outcome == LineEditor::Outcome::kDone) break;
    ShowEditedLine(editor);
  }
  // The edited view may show only part of a long line, so it is erased and the whole line printed
  // after the prompt, which also brings the model up to date.
  EraseEditedLine();
  std::string line = editor.Line();
  PrintLine(line);
  history_.Add(line);
  CrashIfTestLine(line, [this] { Flush(); });
  return line;
}

void TerminalLinesConsole::WaitForKey() {
  ThrowIfStopRequested();
  if (statusPending_) EmitStatusRow();
  NextKey(nullptr, nullptr);
}

}  // namespace korqun
