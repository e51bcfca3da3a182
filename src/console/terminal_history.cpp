/*
 * Records output as a queue of steps and replays them onto a fresh ScreenModel of another size.
 * Print and LineEnd trim the queue from the front when it exceeds its line or byte bound. status_
 * holds the latest status line, firstStatus_ the one in force before the oldest kept step, which
 * is where Replay starts. bytes_ and lineEnds_ must follow every change to the queue.
 */
#include "console/terminal_history.h"

namespace korqun {

void ScreenHistory::ClearWindow() {
  steps_.clear();
  lineEnds_ = 0;
  bytes_ = 0;
  // The steps that drew it are gone, so a replay must begin with the present status line.
  firstStatus_ = status_;
}

void ScreenHistory::DrawStatusLine(const StatusLine& status) {
  status_ =
      KeptStatusLine{std::string(status.title), std::string(status.scorePart), status.scoreColumn};
  Add(Step{Kind::kStatusLine, Wrap::kWords, {}, 0, 0, status_});
}

void ScreenHistory::RemoveStatusLine() {
  status_.reset();
  Add(Step{Kind::kNoStatusLine, Wrap::kWords, {}, 0, 0, {}});
}

// With the cursor on row 10, a caller's move to row 7 arrives as -3; replayed from row 14 it gives
// 11.
void ScreenHistory::MoveCursor(int rowsDown, int column) {
  Add(Step{Kind::kMoveCursor, Wrap::kWords, {}, rowsDown, column, {}});
}

void ScreenHistory::Print(std::string_view text, Wrap wrap) {
  if (text.empty()) return;
  Add(Step{Kind::kPrint, wrap, std::string(text), 0, 0, {}});
  KeepWithinBounds();
}

void ScreenHistory::LineEnd() {
  Add(Step{Kind::kLineEnd, Wrap::kWords, {}, 0, 0, {}});
  ++lineEnds_;
  KeepWithinBounds();
}

// Too many lines or too much text: the oldest lines go, the latest one last;
// of a line longer than the bound itself, its beginning.
void ScreenHistory::KeepWithinBounds() {
  while (lineEnds_ > keptLines_) DropOldestLine();
  while (bytes_ > keptBytes_ && lineEnds_ > 1) DropOldestLine();
  while (bytes_ > keptBytes_ && !steps_.empty()) DropOldestStep();
}

// The oldest line goes, with the steps before it; its status line stays.
void ScreenHistory::DropOldestLine() {
  while (!steps_.empty()) {
    // Read before the drop, which destroys the step.
    const bool lineEnd = steps_.front().kind == Kind::kLineEnd;
    DropOldestStep();
    if (lineEnd) return;
  }
}

void ScreenHistory::DropOldestStep() {
  Step& oldest = steps_.front();
  // Dropping title A, then title B, leaves B here for Replay to draw first.
  if (oldest.kind == Kind::kStatusLine) firstStatus_ = oldest.status;
  if (oldest.kind == Kind::kNoStatusLine) firstStatus_.reset();
  if (oldest.kind == Kind::kLineEnd) --lineEnds_;
  bytes_ -= BytesOf(oldest);
  steps_.pop_front();
}

std::size_t ScreenHistory::BytesOf(const Step& step) {
  return step.text.size() + (step.status ? step.status->title.size() : 0);
}

void ScreenHistory::Add(Step step) {
  // Counted before the move below, which may empty the text.
  bytes_ += BytesOf(step);
  steps_.push_back(std::move(step));
}

ScreenModel ScreenHistory::Replay(int rows, int columns) const {
  ScreenModel screen(rows, columns);
  if (firstStatus_) screen.DrawStatusLine(firstStatus_->View());
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Kind::kStatusLine:
        screen.DrawStatusLine(step.status->View());
        break;
      case Kind::kNoStatusLine:
        screen.RemoveStatusLine();
        break;
      case Kind::kMoveCursor:
        screen.MoveCursor(screen.Row() + step.rows, step.column);
        break;
      case Kind::kPrint:
        screen.Print(step.text, step.wrap);
        break;
      case Kind::kLineEnd:
        screen.LineEnd();
        break;
    }
  }
  screen.ForgetScrolls();
  return screen;
}

}  // namespace korqun
