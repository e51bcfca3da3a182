// A look back over what the print window showed before (PgUp, PgDn): the
// rows the screen's history keeps, laid out at the screen's size, a window
// at a time. While the view is not live its last row says so; the status
// line stays where it is. Nothing is printed while the player looks back,
// so the history is laid out once, when the first look back at a size
// begins, and kept packed while the history and the size stay the same: a
// page further on or back costs only the rows it shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/history.h"
#include "console/terminal/screen.h"

namespace korqun {

inline constexpr std::string_view kReviewNote = "-- review: PgDn or any key returns --";
inline constexpr std::string_view kShortReviewNote = "-- review --";

// Rows kept in few bytes: the blank text cells at a row's end are left off,
// and a printable ASCII glyph takes one byte.
class PackedRows final : public RowSink {
 public:
  void Take(const Cell* row, int columns) override;
  // Empties the rows, with room for about this many bytes of them.
  void Clear(std::size_t room);
  std::size_t Count() const { return starts_.size(); }
  // The row's cells, blank up to the width given.
  std::vector<Cell> Row(std::size_t index, int columns) const;

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_;  // where each row's bytes begin
};

class ScreenReview {
 public:
  bool Active() const { return active_; }
  // A window further back, one row of it shared with the last; from the live
  // screen, the rows above its top row.
  void PageUp(const ScreenHistory& history, const ScreenModel& live);
  // A window further on; past the one above the live screen, the live screen.
  void PageDown(const ScreenModel& live);
  void Leave() { active_ = false; }
  // What the screen shows while the look back is active.
  ScreenModel Picture(const ScreenModel& live) const;
  // How often the history has been laid out: for tests and diagnostics.
  std::size_t Layouts() const { return layouts_; }

 private:
  void LayOut(const ScreenHistory& history, const ScreenModel& live);

  bool active_ = false;
  std::size_t firstPage_ = 0;  // the end of the view first shown, above the live screen
  std::size_t end_ = 0;        // the view shows the rows before this one
  PackedRows rows_;
  // What the rows were laid out from: the history's steps, the screen's size.
  bool laidOut_ = false;
  std::size_t laidOutSteps_ = 0;
  int laidOutRows_ = 0;
  int laidOutColumns_ = 0;
  std::size_t layouts_ = 0;
};

}  // namespace korqun
