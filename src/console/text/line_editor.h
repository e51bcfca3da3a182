// The editing of one input line, key by key, with the lines typed earlier in
// this run on Up and Down. The line is bytes as typed, at most
// kLongestTypedLine of them (text that would make it longer is not taken);
// the cursor stands between whole characters (a UTF-8 sequence or a stray
// byte).
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "console/text/keys.h"

namespace korqun {

// Lines typed in this run, oldest first, without repeated neighbours; the
// oldest go once the lines kept hold more than kMostBytes.
class LineHistory {
 public:
  static constexpr std::size_t kMostBytes = 1024 * 1024;

  void Add(const std::string& line);
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  std::size_t bytes_ = 0;
};

class LineEditor {
 public:
  enum class Outcome { kEditing, kDone, kEndOfInput };

  explicit LineEditor(const LineHistory& history);

  Outcome Apply(const Key& key);
  const std::string& Line() const { return line_; }
  std::size_t Cursor() const { return cursor_; }

 private:
  std::size_t PreviousBoundary(std::size_t position) const;
  std::size_t NextBoundary(std::size_t position) const;
  void Erase(std::size_t from, std::size_t to);
  void ShowHistoryEntry(std::size_t index);
  Outcome ApplyControl(char control);

  const LineHistory* history_;
  std::size_t historyIndex_;  // == history size while editing a fresh line
  std::string draft_;         // the fresh line, kept while browsing the history
  std::string line_;
  std::size_t cursor_ = 0;
};

// Where typed text was last refused (the line's length and the cursor): more
// text there is refused too, and a console passes over the text that has
// come already with it, so that a long paste costs little past what the line
// takes.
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

}  // namespace korqun
