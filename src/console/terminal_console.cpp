#include "console/terminal_console.h"

#include <algorithm>

#include "console/stop_signals.h"
#include "console/terminal_signals.h"
#include "console/terminal_text.h"

namespace korqun {
namespace {

constexpr char kRedrawKey = 'L' & 0x1F;
constexpr std::size_t kLinesChunk = 64 * 1024;
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[r\x1b[H\x1b[2J";

void ShutdownAtExit(void* console) {
  static_cast<TerminalConsole*>(console)->Shutdown();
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

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd, ColourScheme colours)
    : device_(inputFd, outputFd), painter_(colours) {
  InstallTerminalSignals();
  device_.EnterKeyMode();
  SetShutdownAtExit(ShutdownAtExit, this);
  // Nothing is drawn yet: a crash now only needs the modes back.
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), "");
  ReadSize();
  screen_ = ScreenModel(ModelRows(), ModelColumns());
  if (mode_ == Mode::kLines) {
    lines_.Begin(rows_, columns_);
    Flush();
  }
}

TerminalConsole::~TerminalConsole() {
  Shutdown();
}

void TerminalConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  SetShutdownAtExit(nullptr, nullptr);
  if (mode_ == Mode::kScreen) {
    try {
      painter_.Paint(screen_, out_);
    } catch (...) {
    }
    out_ += RestoreSequence(screen_.LastUsedRow());
  } else {
    out_ += lines_.RestoreSequence();
  }
  device_.Write(out_);
  out_.clear();
  device_.LeaveKeyMode();
  WithdrawCrashRestore();
}

void TerminalConsole::ReadSize() {
  if (!TerminalSize(device_.OutputFd(), rows_, columns_)) rows_ = columns_ = 0;
  bool fits = rows_ >= kMinimumRows && columns_ >= kMinimumColumns;
  mode_ = fits ? Mode::kScreen : Mode::kLines;
}

// The model is kept at the terminal's size, and at the smallest screen's
// while the terminal is smaller (in plain lines it only tells the rows).
int TerminalConsole::ModelRows() const {
  return rows_ > 0 ? std::max(rows_, kMinimumRows) : kScreenRows;
}
int TerminalConsole::ModelColumns() const {
  return columns_ > 0 ? std::max(columns_, kMinimumColumns) : kScreenColumns;
}

void TerminalConsole::PublishRestore() {
  if (mode_ == Mode::kScreen) {
    PublishCrashRestore(device_.OutputFd(), device_.SavedModes(),
                        RestoreSequence(screen_.LastUsedRow()));
  } else {
    PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), lines_.RestoreSequence());
  }
}

void TerminalConsole::Draw() {
  painter_.Paint(screen_, out_);
  Flush();
}

void TerminalConsole::Flush() {
  device_.Write(out_);
  out_.clear();
  PublishRestore();
}

void TerminalConsole::Show() {
  if (mode_ == Mode::kScreen) {
    Draw();
  } else {
    Flush();
  }
}

void TerminalConsole::ClearWindow() {
  history_.ClearWindow();
  screen_.ClearWindow();
}

void TerminalConsole::DrawStatusLine(const StatusLine& status) {
  history_.DrawStatusLine(status);
  screen_.DrawStatusLine(status);
  if (mode_ == Mode::kLines) lines_.DrawStatusLine(status);
}

void TerminalConsole::RemoveStatusLine() {
  history_.RemoveStatusLine();
  screen_.RemoveStatusLine();
}

void TerminalConsole::MoveCursor(int row, int column) {
  history_.MoveCursor(row - screen_.Row(), column);
  screen_.MoveCursor(row, column);
}

void TerminalConsole::Print(std::string_view text) {
  history_.Print(text, Wrap::kWords);
  screen_.Print(text);
  if (mode_ == Mode::kLines) lines_.Print(text);
  Printed();
}

void TerminalConsole::PrintLine(std::string_view text) {
  Print(text);
  history_.LineEnd();
  screen_.LineEnd();
  if (mode_ == Mode::kLines) lines_.LineEnd();
}

// After output: a stop signal ends even output that never waits for input,
// a resize or Ctrl-Z is taken up at once, and long output shows as it goes.
void TerminalConsole::Printed() {
  ThrowIfStopRequested();
  while (std::optional<InputEvent> event = device_.TakeSignalEvent()) TakeEvent(*event);
  if (mode_ == Mode::kScreen) {
    if (screen_.PendingScrollLines() >= screen_.Rows()) Draw();
  } else if (out_.size() >= kLinesChunk) {
    Flush();
  }
}

void TerminalConsole::TakeEvent(InputEvent event) {
  switch (event) {
    case InputEvent::kSuspend:
      Suspend();
      break;
    case InputEvent::kContinued:  // stopped by someone else: the modes may have changed
      device_.EnterKeyMode();
      Redraw(false);
      break;
    case InputEvent::kResized:
      Resize();
      break;
    case InputEvent::kKey:
      break;
  }
}

void TerminalConsole::Suspend() {
  if (mode_ == Mode::kScreen) {
    Draw();  // Ctrl-Z during output: the shell's line goes below all of it
    device_.Write(RestoreSequence(screen_.LastUsedRow()));
  } else {
    out_ += "\r\n";
    device_.Write(out_);
    out_.clear();
  }
  WithdrawCrashRestore();
  device_.Suspend();
  Redraw(false);
}

// Shows everything again: the screen whole, or in plain lines the edited
// line on a fresh row.
void TerminalConsole::Redraw(bool midRow) {
  if (mode_ == Mode::kScreen) {
    painter_.Invalidate();
    Draw();
    return;
  }
  if (editor_ != nullptr) {
    lines_.RestartEdit(editStart_.TextBeforeCursor(), midRow);
    lines_.ShowEditedLine(*editor_);
  }
  Flush();
}

// Lays out the screen again at the terminal's new size, or goes over to
// plain lines, or back.
void TerminalConsole::Resize() {
  const Mode before = mode_;
  ReadSize();
  screen_ = history_.Replay(ModelRows(), ModelColumns());
  if (editor_ != nullptr) {
    editStart_ = screen_;
    ShowEditedLine(editor_->Line(), editor_->Cursor(), true);
  }
  if (mode_ == Mode::kScreen) {
    painter_.Invalidate();
    Draw();
    return;
  }
  if (before == Mode::kScreen) {
    out_ += kClearTerminal;
    lines_.Begin(rows_, columns_);
    if (history_.Status()) lines_.DrawStatusLine(history_.Status()->View());
    if (editor_ != nullptr) {
      lines_.RestartEdit(editStart_.TextBeforeCursor(), false);
      lines_.ShowEditedLine(*editor_);
    }
  } else {
    lines_.SetColumns(columns_ > 0 ? columns_ : kScreenColumns);
    if (editor_ != nullptr) lines_.ShowEditedLine(*editor_);
  }
  Flush();
}

Key TerminalConsole::NextKey() {
  Key key;
  for (;;) {
    // Keys that have come already are taken without drawing in between: the
    // screen is drawn once they have all been taken, before the wait for more.
    if (!device_.TakeArrivedKey(key)) {
      Show();
      InputEvent event = device_.Next(key);
      if (event != InputEvent::kKey) {
        TakeEvent(event);
        continue;
      }
    }
    if (key.kind == KeyKind::kControl && key.control == kRedrawKey) {
      Redraw(true);
      continue;
    }
    return key;
  }
}

// Puts the edited line over the screen as it was before it. Returns false,
// showing nothing, when the line would push its own start out of the window,
// unless forced (the terminal has shrunk under it).
bool TerminalConsole::ShowEditedLine(const std::string& line, std::size_t cursor, bool force) {
  ScreenModel shown = editStart_;
  long scrolledBefore = shown.TotalScrolled();
  bool cursorInside = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  long scrolledAtCursor = 0;
  GlyphStream glyphs(line);
  for (Glyph glyph; glyphs.Next(glyph);) {
    if (!cursorInside && glyph.source >= cursor) {
      cursorInside = true;
      cursorRow = shown.Row(), cursorColumn = shown.Column();
      scrolledAtCursor = shown.TotalScrolled();
    }
    shown.Put(glyph, Wrap::kCharacters);
  }
  auto scrolled = static_cast<int>(shown.TotalScrolled() - scrolledBefore);
  if (!force && editStart_.Row() - scrolled < editStart_.WindowTop()) return false;
  if (scrolled > 0) {
    editStart_.ScrollWithCursor(scrolled);
    editStart_.ForgetScrolls();
  }
  if (cursorInside) {  // at the end the cursor is where printing left it
    shown.MoveCursor(cursorRow - static_cast<int>(shown.TotalScrolled() - scrolledAtCursor),
                     cursorColumn);
  }
  screen_.Replace(shown);
  return true;
}

std::string TerminalConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  editStart_ = screen_;
  editStart_.ForgetScrolls();
  LineEditor editor(typed_);
  EditingLine editing(editor_, editor);
  if (mode_ == Mode::kLines) {
    lines_.BeginEdit();
    lines_.ShowEditedLine(editor);
  }
  // Where text was last refused (the line's length and the cursor): more
  // text there is refused too, and text that has come already with it is
  // passed over, so that a long paste costs little past what the line takes.
  bool refused = false;
  std::size_t refusedLength = 0;
  std::size_t refusedCursor = 0;
  // In plain lines the edited line is shown again once the keys that have
  // come are all taken, not after each of them.
  bool unshown = false;
  for (;;) {
    if (unshown && !device_.InputArrived()) {
      ShowEditedLine(editor.Line(), editor.Cursor(), true);
      lines_.ShowEditedLine(editor);
      unshown = false;
    }
    Key key = NextKey();
    const bool text = key.kind == KeyKind::kText;
    const std::size_t length = editor.Line().size();
    const std::size_t cursor = editor.Cursor();
    if (text && refused && refusedLength == length && refusedCursor == cursor) {
      device_.SkipArrivedText();
      continue;
    }
    refused = false;
    LineEditor before = editor;
    LineEditor::Outcome outcome = editor.Apply(key);
    if (outcome == LineEditor::Outcome::kEndOfInput) CloseConsole();
    if (outcome == LineEditor::Outcome::kDone) break;
    bool taken = true;
    if (text && editor.Line().size() == length) {
      taken = false;  // the line is as long as it can be
    } else if (mode_ == Mode::kScreen) {
      taken = ShowEditedLine(editor.Line(), editor.Cursor(), false);
      if (!taken) editor = before;
    } else {
      unshown = true;
    }
    if (text && !taken) {
      refused = true;
      refusedLength = length;
      refusedCursor = cursor;
    }
  }
  std::string line = editor.Line();
  ShowEditedLine(line, line.size(), true);
  screen_.LineEnd();
  history_.Print(line, Wrap::kCharacters);
  history_.LineEnd();
  if (mode_ == Mode::kLines) {
    lines_.EraseEditedLine();
    lines_.Print(line);
    lines_.LineEnd();
  }
  typed_.Add(line);
  CrashIfTestLine(line, [this] { Show(); });
  return line;
}

void TerminalConsole::WaitForKey() {
  NextKey();
}

}  // namespace korqun
