// A look back over what the print window showed before (PgUp, PgDn): the
// rows the screen's history keeps, laid out at the screen's size, a window
// at a time. While the view is not live its last row says so; the status
// line stays where it is. Nothing is printed while the player looks back, so
// the rows are counted once, when the look back starts, and only the rows
// in view are held.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/terminal/history.h"
#include "console/terminal/screen.h"

namespace korqun {

inline constexpr std::string_view kReviewNote = "-- review: PgDn or any key returns --";
inline constexpr std::string_view kShortReviewNote = "-- review --";

class ScreenReview {
 public:
  bool Active() const { return active_; }
  // A window further back, one row of it shared with the last; from the live
  // screen, the rows above its top row.
  void PageUp(const ScreenHistory& history, const ScreenModel& live);
  // A window further on; past the one above the live screen, the live screen.
  void PageDown(const ScreenHistory& history, const ScreenModel& live);
  void Leave() { active_ = false; }
  // What the screen shows while the look back is active.
  ScreenModel Picture(const ScreenModel& live) const;

 private:
  void Fetch(const ScreenHistory& history, const ScreenModel& live);

  bool active_ = false;
  std::size_t total_ = 0;      // the rows laid out
  std::size_t firstPage_ = 0;  // the end of the view first shown, above the live screen
  std::size_t end_ = 0;        // the view shows the rows before this one
  std::vector<std::vector<Cell>> shown_;
};

}  // namespace korqun
