#include "console/terminal_console.h"

#include "console/stop_signals.h"
#include "console/terminal_signals.h"
#include "console/terminal_text.h"

namespace korqun {
namespace {

constexpr char kRedrawKey = 'L' & 0x1F;

void ShutdownAtExit(void* console) {
  static_cast<TerminalConsole*>(console)->Shutdown();
}

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd) : device_(inputFd, outputFd) {
  InstallTerminalSignals();
  device_.EnterKeyMode();
  SetShutdownAtExit(ShutdownAtExit, this);
  // Nothing is drawn yet: a crash now only needs the modes back.
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(), "");
}

TerminalConsole::~TerminalConsole() {
  Shutdown();
}

void TerminalConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  SetShutdownAtExit(nullptr, nullptr);
  try {
    painter_.Paint(screen_, out_);
  } catch (...) {
  }
  out_ += RestoreSequence(screen_.LastUsedRow());
  device_.Write(out_);
  out_.clear();
  device_.LeaveKeyMode();
  WithdrawCrashRestore();
}

void TerminalConsole::PublishRestore() {
  PublishCrashRestore(device_.OutputFd(), device_.SavedModes(),
                      RestoreSequence(screen_.LastUsedRow()));
}

void TerminalConsole::Draw() {
  painter_.Paint(screen_, out_);
  device_.Write(out_);
  out_.clear();
  PublishRestore();
}

void TerminalConsole::RedrawAll() {
  painter_.Invalidate();
  Draw();
}

void TerminalConsole::ClearWindow() {
  ThrowIfStopRequested();
  screen_.ClearWindow();
}

void TerminalConsole::SetWindow(int top, int bottom) {
  ThrowIfStopRequested();
  screen_.SetWindow(top, bottom);
}

void TerminalConsole::SetColours(Colour foreground, Colour background) {
  ThrowIfStopRequested();
  screen_.SetColours(foreground, background);
}

void TerminalConsole::MoveCursor(int row, int column) {
  ThrowIfStopRequested();
  screen_.MoveCursor(row, column);
}

void TerminalConsole::Print(std::string_view text) {
  ThrowIfStopRequested();
  screen_.Print(text);
  // Long output shows as it goes rather than only at the next prompt.
  if (screen_.PendingScrollLines() >= kScreenRows) Draw();
}

void TerminalConsole::PrintLine(std::string_view text) {
  Print(text);
  screen_.LineEnd();
}

Key TerminalConsole::NextKey() {
  Draw();
  for (;;) {
    Key key;
    switch (device_.Next(key)) {
      case InputEvent::kKey:
        if (key.kind == KeyKind::kControl && key.control == kRedrawKey) {
          RedrawAll();
          continue;
        }
        return key;
      case InputEvent::kSuspend:
        device_.Write(RestoreSequence(screen_.LastUsedRow()));
        WithdrawCrashRestore();
        device_.Suspend();
        RedrawAll();
        break;
      case InputEvent::kContinued:  // stopped by someone else: the modes may have changed
        device_.EnterKeyMode();
        RedrawAll();
        break;
      case InputEvent::kResized:
        RedrawAll();
        break;
    }
  }
}

// Returns false, showing nothing, when the line would push its own start out
// of the window.
bool TerminalConsole::ShowEditedLine(const std::string& line, std::size_t cursor) {
  ScreenModel shown = editStart_;
  long scrolledBefore = shown.TotalScrolled();
  bool cursorInside = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  long scrolledAtCursor = 0;
  for (const Glyph& glyph : VisibleGlyphs(line)) {
    if (!cursorInside && glyph.source >= cursor) {
      cursorInside = true;
      cursorRow = shown.Row(), cursorColumn = shown.Column();
      scrolledAtCursor = shown.TotalScrolled();
    }
    shown.Put(glyph);
  }
  auto scrolled = static_cast<int>(shown.TotalScrolled() - scrolledBefore);
  if (editStart_.Row() - scrolled < editStart_.WindowTop()) return false;
  if (scrolled > 0) {
    int startColumn = editStart_.Column();
    editStart_.ScrollWindow(scrolled);
    editStart_.MoveCursor(editStart_.Row() - scrolled, startColumn);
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
  editStart_ = ScreenModel();
  editStart_.Replace(screen_);
  editStart_.ForgetScrolls();
  LineEditor editor(history_);
  for (;;) {
    Key key = NextKey();
    LineEditor before = editor;
    LineEditor::Outcome outcome = editor.Apply(key);
    if (outcome == LineEditor::Outcome::kEndOfInput) throw ConsoleClosed{};
    if (outcome == LineEditor::Outcome::kDone) break;
    if (!ShowEditedLine(editor.Line(), editor.Cursor())) editor = before;
  }
  std::string line = editor.Line();
  ShowEditedLine(line, line.size());
  screen_.LineEnd();
  history_.Add(line);
  CrashIfTestLine(line, [this] { Draw(); });
  return line;
}

void TerminalConsole::WaitForKey() {
  ThrowIfStopRequested();
  NextKey();
}

}  // namespace korqun
