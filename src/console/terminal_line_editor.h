// The editing of one input line, key by key, with the lines typed earlier in
// this run on Up and Down. The line is bytes as typed; the cursor stands
// between whole characters (a UTF-8 sequence or a stray byte).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/terminal_keys.h"

namespace korqun {

// Lines typed in this run, oldest first, without repeated neighbours.
class LineHistory {
 public:
  void Add(const std::string& line);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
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

}  // namespace korqun
