/*
 * Edits one line of bytes by decoded keys. Apply carries out a key on line_ and cursor_ and hands
 * control bytes to ApplyControl, which sends Ctrl-P and Ctrl-N back to it as Up and Down. Left,
 * Right, Backspace and Delete find whole characters through the two boundary functions. The
 * history is held by pointer, so it must outlive the editor, and it must not change meanwhile,
 * because historyIndex_ equal to its size is what marks the fresh line.
 */
#include "console/text/line_editor.h"

#include "console/console.h"
#include "console/text/glyphs.h"

namespace korqun {
namespace {

// Keeps the low five bits: 'W' (0x57) gives 0x17. Being constexpr, it can stand in the case labels
// of ApplyControl.
constexpr char Ctrl(char letter) {
  return static_cast<char>(letter & 0x1F);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void LineHistory::Add(const std::string& line) {
  if (line.empty() || (!lines_.empty() && lines_.back() == line)) return;
  lines_.push_back(line);
  bytes_ += line.size();
  // The newest line stays even when it alone is over the limit.
  while (bytes_ > kMostBytes && lines_.size() > 1) {
    bytes_ -= lines_.front().size();
    lines_.pop_front();
  }
}

LineEditor::LineEditor(const LineHistory& history)
    : history_(&history), historyIndex_(history.Lines().size()) {}

std::size_t LineEditor::NextBoundary(std::size_t position) const {
  if (position >= line_.size()) return line_.size();
  char32_t codePoint;
  std::size_t length = DecodeUtf8(std::string_view(line_).substr(position), codePoint);
  return position + (length == 0 ? 1 : length);
}

std::size_t LineEditor::PreviousBoundary(std::size_t position) const {
  if (position == 0) return 0;
  // The longest UTF-8 sequence ending at position, else the single byte before it.
  for (std::size_t back = 4; back >= 2; --back) {
    // Near the start of the line position - back would wrap, being unsigned.
    if (back > position) continue;
    char32_t codePoint;
    if (DecodeUtf8(std::string_view(line_).substr(position - back, back), codePoint) == back) {
      return position - back;
    }
  }
  return position - 1;
}

// Needs from <= to. Equal ends erase nothing, so Backspace at the start and Delete at the end
// change nothing.
void LineEditor::Erase(std::size_t from, std::size_t to) {
  line_.erase(from, to - from);
  cursor_ = from;
}

void LineEditor::ShowHistoryEntry(std::size_t index) {
  // Saved only on leaving the fresh line, before the index moves. Changes made to a history entry
  // are dropped once another is shown.
  if (historyIndex_ == history_->Lines().size()) draft_ = line_;
  historyIndex_ = index;
  line_ = index == history_->Lines().size() ? draft_ : history_->Lines()[index];
  cursor_ = line_.size();
}

LineEditor::Outcome LineEditor::Apply(const Key& key) {
  switch (key.kind) {
    case KeyKind::kText:
      // Tested for the key's text as a whole, so a character is never taken in part.
      if (line_.size() + key.text.size() > kLongestTypedLine) break;  // the rest is passed over
      line_.insert(cursor_, key.text);
      cursor_ += key.text.size();
      break;
    case KeyKind::kEnter:
      return Outcome::kDone;
    case KeyKind::kBackspace:
      Erase(PreviousBoundary(cursor_), cursor_);
      break;
    case KeyKind::kDelete:
      Erase(cursor_, NextBoundary(cursor_));
      break;
    case KeyKind::kLeft:
      cursor_ = PreviousBoundary(cursor_);
      break;
    case KeyKind::kRight:
      cursor_ = NextBoundary(cursor_);
      break;
    case KeyKind::kHome:
      cursor_ = 0;
      break;
    case KeyKind::kEnd:
      cursor_ = line_.size();
      break;
    case KeyKind::kUp:
      if (historyIndex_ > 0) ShowHistoryEntry(historyIndex_ - 1);
      break;
    case KeyKind::kDown:
      if (historyIndex_ < history_->Lines().size()) ShowHistoryEntry(historyIndex_ + 1);
      break;
    case KeyKind::kControl:
      return ApplyControl(key.control);
    case KeyKind::kPageUp:  // the console's own keys
    case KeyKind::kPageDown:
    case KeyKind::kEscape:
    case KeyKind::kPasteStart:  // the terminal takes the marks away before the editor
    case KeyKind::kPasteEnd:
    case KeyKind::kOther:
      break;
  }
  return Outcome::kEditing;
}

LineEditor::Outcome LineEditor::ApplyControl(char control) {
  switch (control) {
    case Ctrl('A'):
      cursor_ = 0;
      break;
    case Ctrl('E'):
      cursor_ = line_.size();
      break;
    case Ctrl('B'):
      cursor_ = PreviousBoundary(cursor_);
      break;
    case Ctrl('F'):
      cursor_ = NextBoundary(cursor_);
      break;
    case Ctrl('D'):
      if (line_.empty()) return Outcome::kEndOfInput;
      Erase(cursor_, NextBoundary(cursor_));
      break;
    case Ctrl('U'):
      Erase(0, cursor_);
      break;
    case Ctrl('K'):
      line_.erase(cursor_);
      break;
    case Ctrl('W'): {
      // Blanks are passed first, then the word before them: with "get the   " start goes from 10
      // to 7, then to 4, leaving "get ". Stepping by bytes is enough, as no byte of a longer UTF-8
      // sequence equals a blank.
      std::size_t start = cursor_;
      while (start > 0 && IsBlank(line_[start - 1])) --start;
      while (start > 0 && !IsBlank(line_[start - 1])) --start;
      Erase(start, cursor_);
      break;
    }
    case Ctrl('P'):
      return Apply(Key{KeyKind::kUp, {}, 0});
    case Ctrl('N'):
      return Apply(Key{KeyKind::kDown, {}, 0});
    default:
      break;
  }
  return Outcome::kEditing;
}

}  // namespace korqun
