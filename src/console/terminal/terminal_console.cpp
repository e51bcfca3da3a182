#include "console/terminal/terminal_console.h"

#include <algorithm>

#include "console/terminal/test_hooks.h"
#include "console/terminal/typed_line.h"

namespace korqun {
namespace {

constexpr std::size_t kLinesChunk = 64 * 1024;
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[r\x1b[H\x1b[2J";

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd, ColourScheme colours)
    : terminal_(inputFd, outputFd), painter_(colours) {
  terminal_.Take(*this);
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
  if (!terminal_.Release()) return;
  if (mode_ == Mode::kScreen) {
    try {
      painter_.Paint(screen_, out_);
    } catch (...) {
    }
    out_ += RestoreSequence(screen_.LastUsedRow());
  } else {
    out_ += lines_.RestoreSequence();
  }
  terminal_.GiveBack(out_);
  out_.clear();
}

void TerminalConsole::ReadSize() {
  if (!TerminalSize(terminal_.Device().OutputFd(), rows_, columns_)) rows_ = columns_ = 0;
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
    terminal_.PublishRestore(RestoreSequence(screen_.LastUsedRow()));
  } else {
    terminal_.PublishRestore(lines_.RestoreSequence());
  }
}

// Draws the screen, or what stands in for it while the player looks back or
// is asked for [MORE].
void TerminalConsole::Draw() {
  if (review_.Active() || paging_.MoreShown()) {
    ScreenModel picture = review_.Active() ? review_.Picture(screen_) : paging_.Marked();
    screen_.ForgetScrolls();  // the picture, a copy, carries them to the terminal
    painter_.Paint(picture, out_);
  } else {
    painter_.Paint(screen_, out_);
  }
  Flush();
}

void TerminalConsole::Flush() {
  terminal_.Device().Write(out_);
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
  if (mode_ == Mode::kScreen) paging_.BeforeClear();
  history_.ClearWindow();
  screen_.ClearWindow();
  paging_.AllSeen();  // nothing is left to see; what comes next is new
}

void TerminalConsole::SetPaging(bool on) {
  paging_.SetOn(on);
}

// Shows [MORE] and takes the key that answers it.
AfterMore TerminalConsole::AnswerMore() {
  const int layouts = layouts_;
  Draw();  // also when keys have come already: the page is to be seen
  NextKey(KeyUse::kAnswer);
  if (layouts_ == layouts) return AfterMore::kSameScreen;
  return mode_ == Mode::kScreen ? AfterMore::kNewScreen : AfterMore::kNoScreen;
}

void TerminalConsole::DrawStatusLine(const StatusLine& status) {
  history_.DrawStatusLine(status);
  screen_.DrawStatusLine(status);
  if (mode_ == Mode::kLines) {
    lines_.DrawStatusLine(status);  // a line each time: many of them go out as they come
    if (out_.size() >= kLinesChunk) Flush();
  }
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
  if (mode_ == Mode::kScreen) {
    // The rest of a text the screen had no room for when it went.
    std::string_view rest = paging_.Print(text);
    screen_.Print(rest);
    lines_.Print(rest);
  } else {
    history_.Print(text, Wrap::kWords);
    screen_.Print(text);
    lines_.Print(text);
  }
  Printed();
}

void TerminalConsole::PrintLine(std::string_view text) {
  Print(text);
  if (mode_ == Mode::kScreen) paging_.BeforeLineEnd();
  history_.LineEnd();
  screen_.LineEnd();
  if (mode_ == Mode::kLines) lines_.LineEnd();
}

// After output: a stop signal ends even output that never waits for input,
// a resize or Ctrl-Z is taken up at once, and long output shows as it goes.
void TerminalConsole::Printed() {
  terminal_.TakeSignals([this](InputEvent event) { TakeEvent(event); });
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
    case InputEvent::kContinued:  // stopped by someone else: the key mode is back, the screen not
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
    terminal_.Suspend(RestoreSequence(screen_.LastUsedRow()));
  } else {
    out_ += "\r\n";
    terminal_.Suspend(out_);
    out_.clear();
  }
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
    lines_.RestartEdit(screenLine_.TextBefore(), midRow);
    lines_.ShowEditedLine(*editor_);
  }
  Flush();
}

// Lays out the screen again at the terminal's new size, or goes over to
// plain lines, or back.
void TerminalConsole::Resize() {
  const Mode before = mode_;
  ReadSize();
  ++layouts_;
  review_.Leave();
  long unseenFrom = 0;
  screen_ = history_.Replay(ModelRows(), ModelColumns(), &unseenFrom);
  paging_.SetUnseenFrom(unseenFrom);
  if (editor_ != nullptr) {
    screenLine_.Begin(screen_);
    screenLine_.Show(screen_, editor_->Line(), editor_->Cursor(), true);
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
      lines_.RestartEdit(screenLine_.TextBefore(), false);
      lines_.ShowEditedLine(*editor_);
    }
  } else {
    lines_.SetColumns(columns_ > 0 ? columns_ : kScreenColumns);
    if (editor_ != nullptr) lines_.ShowEditedLine(*editor_);
  }
  Flush();
}

Key TerminalConsole::NextKey(KeyUse use) {
  Key key;
  for (;;) {
    // Keys that have come already are taken without drawing in between: the
    // screen is drawn once they have all been taken, before the wait for more.
    const InputEvent event = terminal_.Next(key, use, [this] { Show(); });
    if (event != InputEvent::kKey) {
      TakeEvent(event);
      if (paging_.MoreShown() && mode_ == Mode::kLines) return Key{};  // plain lines do not page
      continue;
    }
    const bool pageKey = key.kind == KeyKind::kPageUp || key.kind == KeyKind::kPageDown;
    // Drawn once the keys that have come are all taken: a run of them is one move.
    if (pageKey && mode_ == Mode::kScreen) {
      if (key.kind == KeyKind::kPageUp) {
        review_.PageUp(history_, screen_);
      } else {
        review_.PageDown(screen_);
      }
      continue;
    }
    if (review_.Active()) {  // any other key: back to the live screen, then the key
      review_.Leave();
      Draw();
    }
    if (key.kind == KeyKind::kControl && key.control == kRedrawKey) {
      Redraw(true);
      continue;
    }
    return key;
  }
}

std::string TerminalConsole::ReadLine(std::string_view prompt) {
  Print(prompt);
  LineEditor editor(typed_);
  TypingLine typing(editor_, editor);
  BeginEditedLine(editor);
  EditLine(editor);
  std::string line = editor.Line();
  EndEditedLine(line);
  typed_.Add(line);
  paging_.AllSeen();
  CrashIfTestLine(line, [this] { Show(); });
  return line;
}

// The line is edited after what stands on the screen now.
void TerminalConsole::BeginEditedLine(const LineEditor& editor) {
  screenLine_.Begin(screen_);
  if (mode_ == Mode::kLines) {
    lines_.BeginEdit();
    lines_.ShowEditedLine(editor);
  }
}

// Takes keys into the editor until the line is entered; Ctrl-D on an empty
// line ends the input. The line is shown anew after each key that changes
// it, in plain lines once the keys that have come are all taken.
void TerminalConsole::EditLine(LineEditor& editor) {
  TypeLine(
      terminal_.Device(), editor, [this] { return NextKey(KeyUse::kLine); },
      [this](const LineEditor& edited, bool fits) {
        if (!fits) return LineShown::kDone;
        if (mode_ == Mode::kLines) return LineShown::kPending;
        const bool shown = screenLine_.Show(screen_, edited.Line(), edited.Cursor(), false);
        return shown ? LineShown::kDone : LineShown::kNoRoom;
      },
      [this](const LineEditor& edited) {
        screenLine_.Show(screen_, edited.Line(), edited.Cursor(), true);
        lines_.ShowEditedLine(edited);
      });
}

// The entered line stands whole after its prompt, and the history of what
// the screen showed takes it.
void TerminalConsole::EndEditedLine(const std::string& line) {
  screenLine_.Show(screen_, line, line.size(), true);
  screenLine_.End();
  screen_.LineEnd();
  history_.Print(line, Wrap::kCharacters);
  history_.LineEnd();
  if (mode_ == Mode::kLines) {
    lines_.EraseEditedLine();
    lines_.Print(line);
    lines_.LineEnd();
  }
}

void TerminalConsole::WaitForKey() {
  NextKey(KeyUse::kAnswer);
  paging_.AllSeen();
}

}  // namespace korqun
