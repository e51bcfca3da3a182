// What the screen has shown, kept as the steps that drew it, so that it can
// be laid out anew at another size: a resize replays the steps since the
// print window was last cleared onto a fresh screen, which wraps the text at
// the new width, and a look back over earlier text (review.h) lays
// out every step kept, those before a clear too. Only the latest lines are
// kept: more than any terminal has rows, and no more text than fills any
// terminal's screen many times over, so that what the screen keeps does not
// grow with what it shows.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/terminal/screen.h"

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
  // The player has seen everything shown so far: what comes next is new.
  void MarkSeen();

  // The screen the steps since the last clear draw at the given size. With
  // seenRow, also where the text shown after the last MarkSeen begins there:
  // a row as CursorLine() of the screen handed back counts them.
  ScreenModel Replay(int rows, int columns, long* seenRow = nullptr) const;

  // Every row the print window has shown, as far as the steps kept go, laid
  // out at the given size and handed to the sink, oldest first: rows that
  // scrolled out of the window, rows a clear took away (each clear followed
  // by a divider row), then the rows of the window now.
  void LayOutRows(int rows, int columns, RowSink& sink) const;
  // The same rows: returns how many there are, and puts those numbered from
  // `from` to before `to` into `out`.
  std::size_t LayOutRows(int rows, int columns, std::size_t from, std::size_t to,
                         std::vector<std::vector<Cell>>& out) const;
  // Steps added so far: what the history shows is the same while it is.
  std::size_t StepsAdded() const { return added_; }

  // What the kept steps hold: their texts' bytes, and kStepCost for each
  // step that draws no text.
  std::size_t BytesKept() const { return bytes_; }
  static constexpr std::size_t kStepCost = 64;
  // The status line shown now, if any.
  const std::optional<KeptStatusLine>& Status() const { return status_; }

 private:
  enum class Kind { kClear, kStatusLine, kNoStatusLine, kMoveCursor, kPrint, kLineEnd };
  struct Step {
    Kind kind;
    Wrap wrap = Wrap::kWords;
    std::string text{};                      // kPrint
    int rows = 0;                            // kMoveCursor
    int column = 0;                          // kMoveCursor
    std::optional<KeptStatusLine> status{};  // kStatusLine; kClear: the one shown then
  };
  void Add(Step step);
  void KeepWithinBounds();
  void DropOldestLine();
  void DropOldestStep();
  static std::size_t BytesOf(const Step& step);
  static void Apply(const Step& step, ScreenModel& screen);
  // The number of the oldest step kept; steps are numbered as they are added.
  std::size_t FirstNumber() const { return added_ - steps_.size(); }

  std::size_t keptLines_;
  std::size_t keptBytes_;
  std::size_t bytes_ = 0;  // what the kept steps hold, as BytesKept counts
  std::optional<KeptStatusLine> status_;
  std::optional<KeptStatusLine> firstStatus_;  // the status line where the kept steps begin
  std::deque<Step> steps_;
  std::size_t lineEnds_ = 0;
  std::size_t added_ = 0;                 // steps added so far
  std::optional<std::size_t> lastClear_;  // the number of the latest kClear step
  std::size_t seenBefore_ = 0;            // the steps numbered before this one have been seen
};

}  // namespace korqun
