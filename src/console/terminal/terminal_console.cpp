#include "console/terminal/terminal_console.h"

#include <algorithm>

#include "console/stop_signals.h"
#include "console/terminal/signals.h"
#include "console/terminal/test_hooks.h"
#include "console/text/glyphs.h"

namespace korqun {
namespace {

constexpr char kRedrawKey = 'L' & 0x1F;
constexpr std::string_view kMoreMarker = "[MORE]";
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

// Where typed text was last refused (the line's length and the cursor): more
// text there is refused too, and text that has come already with it is
// passed over, so that a long paste costs little past what the line takes.
class RefusedText {
 public:
  bool Refuses(const Key& key, const LineEditor& editor) const {
    return refused_ && key.kind == KeyKind::kText && length_ == editor.Line().size() &&
           cursor_ == editor.Cursor();
  }
  // A key was given to the editor, which stood as `before`; taken says
  // whether the line took what it did.
  void After(const Key& key, const LineEditor& before, bool taken) {
    refused_ = key.kind == KeyKind::kText && !taken;
    length_ = before.Line().size();
    cursor_ = before.Cursor();
  }

 private:
  bool refused_ = false;
  std::size_t length_ = 0;
  std::size_t cursor_ = 0;
};

// Sets a flag while it lives, also when it is left by an exception.
class FlagWhile {
 public:
  explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagWhile() { flag_ = false; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;

 private:
  bool& flag_;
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

// Draws the screen, or what stands in for it while the player looks back or
// is asked for [MORE].
void TerminalConsole::Draw() {
  if (review_.Active() || moreShown_) {
    ScreenModel picture = review_.Active() ? review_.Picture(screen_) : MarkedScreen();
    screen_.ForgetScrolls();  // the picture, a copy, carries them to the terminal
    painter_.Paint(picture, out_);
  } else {
    painter_.Paint(screen_, out_);
  }
  Flush();
}

// The screen with [MORE] on the cursor's row, which is the last row when the
// window is full of unseen text; when the cursor stands after text above the
// last row, on the row below it.
ScreenModel TerminalConsole::MarkedScreen() const {
  ScreenModel marked = screen_;
  int row = screen_.Row();
  if (!screen_.RowIsBlank(row) && row < screen_.Rows()) ++row;
  marked.ShowNote(row, kMoreMarker);
  return marked;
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
  if (mode_ == Mode::kScreen && UnseenTextShown()) WaitForMore();
  history_.ClearWindow();
  screen_.ClearWindow();
  AllSeen();  // nothing is left to see; what comes next is new
}

// What has been shown so far counts as seen: the rows from the cursor's on
// are new.
void TerminalConsole::AllSeen() {
  unseenFrom_ = screen_.CursorLine();
  history_.MarkSeen();
}

// Whether going on to a new row now would scroll an unseen row out at the
// top of the window.
bool TerminalConsole::WouldPushUnseen() const {
  return paging_ && screen_.Row() == screen_.Rows() &&
         unseenFrom_ <= screen_.TotalScrolled() + screen_.WindowTop();
}

bool TerminalConsole::UnseenTextShown() const {
  if (!paging_) return false;
  const long first = std::max(unseenFrom_ - screen_.TotalScrolled(), long{screen_.WindowTop()});
  for (long row = first; row <= screen_.Row(); ++row) {
    if (!screen_.RowIsBlank(static_cast<int>(row))) return true;
  }
  return false;
}

void TerminalConsole::SetPaging(bool on) {
  paging_ = on;
  if (on) AllSeen();
}

// Shows [MORE] and waits for a key that only says the rows shown have been
// read. Returns whether the screen was laid out anew meanwhile (a resize).
bool TerminalConsole::WaitForMore() {
  const int layouts = layouts_;
  {
    FlagWhile waiting(moreShown_);
    Draw();  // also when keys have come already: the page is to be seen
    NextKey();
  }
  AllSeen();
  return layouts_ != layouts;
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
    PrintPaged(text);
  } else {
    history_.Print(text, Wrap::kWords);
    screen_.Print(text);
    lines_.Print(text);
  }
  Printed();
}

// Prints on the full screen, waiting with [MORE] first wherever a new row
// would push an unseen one out of the window. The history gets the text in
// pieces split there, so that a resize during the wait lays out what came
// before it; the rest is then printed anew from that point.
void TerminalConsole::PrintPaged(std::string_view text) {
  std::size_t kept = 0;  // the history holds the text before this byte
  bool laidOutAnew = true;
  while (laidOutAnew) {
    laidOutAnew = false;
    if (mode_ == Mode::kLines) {  // the terminal shrank during the wait
      std::string_view rest = text.substr(kept);
      screen_.Print(rest);
      lines_.Print(rest);
      break;
    }
    const std::size_t from = kept;
    WordGlyphs glyphs(text.substr(from));
    int wordRest = 0;
    for (Glyph glyph; glyphs.Next(glyph, wordRest);) {
      if (screen_.BreaksBefore(glyph, Wrap::kWords) && WouldPushUnseen()) {
        const std::size_t at = from + glyph.source;
        history_.Print(text.substr(kept, at - kept), Wrap::kWords);
        kept = at;
        if (WaitForMore()) {
          laidOutAnew = true;
          break;
        }
      }
      screen_.Put(glyph, Wrap::kWords, wordRest);
    }
  }
  history_.Print(text.substr(kept), Wrap::kWords);
}

void TerminalConsole::PrintLine(std::string_view text) {
  Print(text);
  if (mode_ == Mode::kScreen && WouldPushUnseen()) WaitForMore();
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
  ++layouts_;
  review_.Leave();
  screen_ = history_.Replay(ModelRows(), ModelColumns(), &unseenFrom_);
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
        if (moreShown_ && mode_ == Mode::kLines) return Key{};  // plain lines do not page
        continue;
      }
    }
    const bool pageKey = key.kind == KeyKind::kPageUp || key.kind == KeyKind::kPageDown;
    if (pageKey && mode_ == Mode::kScreen) {
      if (key.kind == KeyKind::kPageUp) {
        review_.PageUp(history_, screen_);
      } else {
        review_.PageDown(history_, screen_);
      }
      Draw();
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
  LineEditor editor(typed_);
  EditingLine editing(editor_, editor);
  BeginEditedLine(editor);
  EditLine(editor);
  std::string line = editor.Line();
  EndEditedLine(line);
  typed_.Add(line);
  AllSeen();
  CrashIfTestLine(line, [this] { Show(); });
  return line;
}

// The line is edited after what stands on the screen now.
void TerminalConsole::BeginEditedLine(const LineEditor& editor) {
  editStart_ = screen_;
  editStart_.ForgetScrolls();
  if (mode_ == Mode::kLines) {
    lines_.BeginEdit();
    lines_.ShowEditedLine(editor);
  }
}

// Takes keys into the editor until the line is entered; Ctrl-D on an empty
// line ends the input. The line is shown anew after each key that changes
// it, in plain lines once the keys that have come are all taken.
void TerminalConsole::EditLine(LineEditor& editor) {
  RefusedText refused;
  bool unshown = false;
  for (;;) {
    if (unshown && !device_.InputArrived()) {
      ShowEditedLine(editor.Line(), editor.Cursor(), true);
      lines_.ShowEditedLine(editor);
      unshown = false;
    }
    const Key key = NextKey();
    if (refused.Refuses(key, editor)) {
      device_.SkipArrivedText();
      continue;
    }
    const LineEditor before = editor;
    const LineEditor::Outcome outcome = editor.Apply(key);
    if (outcome == LineEditor::Outcome::kEndOfInput) CloseConsole();
    if (outcome == LineEditor::Outcome::kDone) return;
    bool taken = true;
    if (key.kind == KeyKind::kText && editor.Line().size() == before.Line().size()) {
      taken = false;  // the line is as long as it can be
    } else if (mode_ == Mode::kScreen) {
      taken = ShowEditedLine(editor.Line(), editor.Cursor(), false);
      if (!taken) editor = before;
    } else {
      unshown = true;
    }
    refused.After(key, before, taken);
  }
}

// The entered line stands whole after its prompt, and the history of what
// the screen showed takes it.
void TerminalConsole::EndEditedLine(const std::string& line) {
  ShowEditedLine(line, line.size(), true);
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
  NextKey();
  AllSeen();
}

}  // namespace korqun
