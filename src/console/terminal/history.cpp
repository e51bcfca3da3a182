#include "console/terminal/history.h"

namespace korqun {
namespace {

// A row across the whole width where a clear took the window's rows away.
std::vector<Cell> DividerRow(int columns) {
  return std::vector<Cell>(static_cast<std::size_t>(columns), Cell{"\u2500", 1, CellStyle::kText});
}

// Hands the rows on (those that scroll out of the window as they go), with
// a divider where a clear took rows away, unless nothing came since the
// start or the last divider.
class DividedRows final : public RowSink {
 public:
  explicit DividedRows(RowSink& sink) : sink_(sink) {}

  void Take(const Cell* row, int columns) override {
    sink_.Take(row, columns);
    any_ = true;
    afterDivider_ = false;
  }
  void Divider(int columns) {
    if (!any_ || afterDivider_) return;
    std::vector<Cell> divider = DividerRow(columns);
    Take(divider.data(), columns);
    afterDivider_ = true;
  }
  void TakeWindow(const ScreenModel& screen, int lastRow) {
    for (int row = screen.WindowTop(); row <= lastRow; ++row) {
      Take(&screen.At(row, 1), screen.Columns());
    }
  }

 private:
  RowSink& sink_;
  bool any_ = false;
  bool afterDivider_ = false;
};

// Counts the rows laid out and keeps those of the range asked for.
class RowCollector final : public RowSink {
 public:
  RowCollector(std::size_t from, std::size_t to, std::vector<std::vector<Cell>>& out)
      : from_(from), to_(to), out_(out) {}

  void Take(const Cell* row, int columns) override {
    if (count_ >= from_ && count_ < to_) out_.emplace_back(row, row + columns);
    ++count_;
  }
  std::size_t Count() const { return count_; }

 private:
  std::size_t from_;
  std::size_t to_;
  std::vector<std::vector<Cell>>& out_;
  std::size_t count_ = 0;
};

}  // namespace

void ScreenHistory::ClearWindow() {
  lastClear_ = added_;
  Add(Step{Kind::kClear, Wrap::kWords, {}, 0, 0, status_});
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

void ScreenHistory::MoveCursor(int rowsDown, int column) {
  Add(Step{Kind::kMoveCursor, Wrap::kWords, {}, rowsDown, column, {}});
}

void ScreenHistory::Print(std::string_view text, Wrap wrap) {
  if (text.empty()) return;
  Add(Step{Kind::kPrint, wrap, std::string(text), 0, 0, {}});
}

void ScreenHistory::LineEnd() {
  ++lineEnds_;
  Add(Step{Kind::kLineEnd, Wrap::kWords, {}, 0, 0, {}});
}

void ScreenHistory::MarkSeen() {
  seenBefore_ = added_;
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
    const bool lineEnd = steps_.front().kind == Kind::kLineEnd;
    DropOldestStep();
    if (lineEnd) return;
  }
}

void ScreenHistory::DropOldestStep() {
  Step& oldest = steps_.front();
  if (oldest.kind == Kind::kStatusLine) firstStatus_ = oldest.status;
  if (oldest.kind == Kind::kNoStatusLine) firstStatus_.reset();
  if (oldest.kind == Kind::kLineEnd) --lineEnds_;
  bytes_ -= BytesOf(oldest);
  steps_.pop_front();
}

// A step that draws no text still costs its own room: counted so, a block of
// a million SCORE lines (each a status line and a cursor move) stays within
// the bound too.
std::size_t ScreenHistory::BytesOf(const Step& step) {
  const bool drawsText = step.kind == Kind::kPrint || step.kind == Kind::kLineEnd;
  return step.text.size() + (step.status ? step.status->title.size() : 0) +
         (drawsText ? 0 : kStepCost);
}

void ScreenHistory::Add(Step step) {
  bytes_ += BytesOf(step);
  steps_.push_back(std::move(step));
  ++added_;
  KeepWithinBounds();
}

void ScreenHistory::Apply(const Step& step, ScreenModel& screen) {
  switch (step.kind) {
    case Kind::kClear:
      screen.ClearWindow();
      break;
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

ScreenModel ScreenHistory::Replay(int rows, int columns, long* seenRow) const {
  // From the latest clear, while it is kept; else from the oldest step kept.
  std::size_t start = 0;
  const std::optional<KeptStatusLine>* status = &firstStatus_;
  if (lastClear_ && *lastClear_ >= FirstNumber()) {
    start = *lastClear_ - FirstNumber() + 1;
    status = &steps_[start - 1].status;
  }
  ScreenModel screen(rows, columns);
  if (*status) screen.DrawStatusLine((*status)->View());
  std::optional<long> seen;
  for (std::size_t i = start; i < steps_.size(); ++i) {
    if (!seen && FirstNumber() + i >= seenBefore_) seen = screen.CursorLine();
    Apply(steps_[i], screen);
  }
  if (seenRow != nullptr) *seenRow = seen ? *seen : screen.CursorLine();
  screen.ForgetScrolls();
  return screen;
}

void ScreenHistory::LayOutRows(int rows, int columns, RowSink& sink) const {
  DividedRows divided(sink);
  ScreenModel screen(rows, columns);
  screen.SetRowSink(&divided);
  if (firstStatus_) screen.DrawStatusLine(firstStatus_->View());
  for (const Step& step : steps_) {
    if (step.kind == Kind::kClear) {
      divided.TakeWindow(screen, screen.LastUsedRow());
      divided.Divider(screen.Columns());
    }
    Apply(step, screen);
  }
  divided.TakeWindow(screen, screen.Rows());
}

std::size_t ScreenHistory::LayOutRows(int rows, int columns, std::size_t from, std::size_t to,
                                      std::vector<std::vector<Cell>>& out) const {
  RowCollector collector(from, to, out);
  LayOutRows(rows, columns, collector);
  return collector.Count();
}

}  // namespace korqun
