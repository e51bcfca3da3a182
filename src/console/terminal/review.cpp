#include "console/terminal/review.h"

#include <algorithm>

namespace korqun {
namespace {

// The rows of the view: the window but its last row, which holds the note.
std::size_t ViewRows(const ScreenModel& live) {
  return static_cast<std::size_t>(std::max(1, live.Rows() - live.WindowTop()));
}

std::size_t WindowRows(const ScreenModel& live) {
  return static_cast<std::size_t>(live.Rows() - live.WindowTop() + 1);
}

}  // namespace

void ScreenReview::PageUp(const ScreenHistory& history, const ScreenModel& live) {
  const std::size_t view = ViewRows(live);
  if (!active_) {
    std::vector<std::vector<Cell>> none;
    total_ = history.LayOutRows(live.Rows(), live.Columns(), 0, 0, none);
    // The live screen is the last rows laid out: the view ends with its top row.
    const std::size_t window = WindowRows(live);
    firstPage_ = total_ >= window ? total_ - window + 1 : 0;
    end_ = firstPage_;
    active_ = true;
  } else {
    const std::size_t step = std::max<std::size_t>(1, view - 1);
    end_ = end_ > step ? end_ - step : 0;
  }
  end_ = std::max(end_, std::min(view, total_));  // no further back than the oldest rows
  Fetch(history, live);
}

void ScreenReview::PageDown(const ScreenHistory& history, const ScreenModel& live) {
  if (!active_) return;
  if (end_ >= firstPage_) {
    Leave();
    return;
  }
  const std::size_t step = std::max<std::size_t>(1, ViewRows(live) - 1);
  end_ = std::min(end_ + step, firstPage_);
  Fetch(history, live);
}

void ScreenReview::Fetch(const ScreenHistory& history, const ScreenModel& live) {
  const std::size_t view = ViewRows(live);
  shown_.clear();
  history.LayOutRows(live.Rows(), live.Columns(), end_ > view ? end_ - view : 0, end_, shown_);
}

ScreenModel ScreenReview::Picture(const ScreenModel& live) const {
  ScreenModel picture = live;
  const int top = live.WindowTop();
  const auto view = static_cast<int>(ViewRows(live));
  for (int i = 0; i < view; ++i) {
    auto at = static_cast<std::size_t>(i);
    picture.SetRow(top + i, at < shown_.size() ? shown_[at] : std::vector<Cell>{});
  }
  const bool fits = static_cast<int>(kReviewNote.size()) <= live.Columns();
  picture.ShowNote(live.Rows(), fits ? kReviewNote : kShortReviewNote);
  return picture;
}

}  // namespace korqun
