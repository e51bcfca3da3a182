// What the screen has shown since its print window was last cleared, kept as
// the steps that drew it, so that the screen can be laid out anew at another
// size: a resize replays them onto a fresh screen, which wraps the text at
// the new width. Only the latest lines are kept: more than any terminal has
// rows, and no more text than fills any terminal's screen many times over,
// so that what the screen keeps does not grow with what it shows.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_screen.h"

namespace korqun {

// A status line that owns its texts.
struct KeptStatusLine {
  std::string title;
  std::string scorePart;
  int scoreColumn = 1;

  StatusLine View() const { return StatusLine{title, scorePart, scoreColumn}; }
};

class ScreenHistory {
 public:
  explicit ScreenHistory(std::size_t keptLines = 1000, std::size_t keptBytes = 1024 * 1024)
      : keptLines_(keptLines), keptBytes_(keptBytes) {}

  void ClearWindow();
  void DrawStatusLine(const StatusLine& status);
  void RemoveStatusLine();
  // A cursor move, relative to the cursor's row so that it replays at any width.
  void MoveCursor(int rowsDown, int column);
  void Print(std::string_view text, Wrap wrap);
  void LineEnd();

  // The screen these steps draw at the given size.
  ScreenModel Replay(int rows, int columns) const;
  // The bytes of text the kept steps hold.
  std::size_t BytesKept() const { return bytes_; }
  // The status line shown now, if any.
  const std::optional<KeptStatusLine>& Status() const { return status_; }

 private:
  enum class Kind { kStatusLine, kNoStatusLine, kMoveCursor, kPrint, kLineEnd };
  struct Step {
    Kind kind;
    Wrap wrap = Wrap::kWords;
    std::string text{};                      // kPrint
    int rows = 0;                            // kMoveCursor
    int column = 0;                          // kMoveCursor
    std::optional<KeptStatusLine> status{};  // kStatusLine
  };
  void Add(Step step);
  void KeepWithinBounds();
  void DropOldestLine();
  void DropOldestStep();
  static std::size_t BytesOf(const Step& step);

  std::size_t keptLines_;
  std::size_t keptBytes_;
  std::size_t bytes_ = 0;  // of the texts the steps kept hold
  std::optional<KeptStatusLine> status_;
  std::optional<KeptStatusLine> firstStatus_;  // the status line where the kept steps begin
  std::deque<Step> steps_;
  std::size_t lineEnds_ = 0;
};

}  // namespace korqun
