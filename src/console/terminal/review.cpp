#include "console/terminal/review.h"

#include <algorithm>

namespace korqun {
namespace {

// The packed form's bytes that are no glyph of their own.
constexpr char kStatusStyle = '\x01';  // the cells from here on are in the status style
constexpr char kTextStyle = '\x02';    // ... in the text style
constexpr char kSpelledOut = '\x03';   // a cell follows: its width, its glyph's length, the glyph

bool IsPlainAscii(const Cell& cell) {
  return cell.Width() == 1 && cell.Character() >= 0x20 && cell.Character() < 0x7F;
}

// The rows of the view: the window but its last row, which holds the note.
std::size_t ViewRows(const ScreenModel& live) {
  return static_cast<std::size_t>(std::max(1, live.Rows() - live.WindowTop()));
}

std::size_t WindowRows(const ScreenModel& live) {
  return static_cast<std::size_t>(live.Rows() - live.WindowTop() + 1);
}

}  // namespace

void PackedRows::Take(const Cell* row, int columns) {
  starts_.push_back(bytes_.size());
  const Cell blank;
  int end = columns;
  while (end > 0 && row[end - 1] == blank) --end;
  CellStyle style = CellStyle::kText;
  for (int column = 0; column < end; ++column) {
    const Cell& cell = row[column];
    if (cell.Style() != style) {
      style = cell.Style();
      bytes_ += style == CellStyle::kStatus ? kStatusStyle : kTextStyle;
    }
    if (IsPlainAscii(cell)) {
      bytes_ += static_cast<char>(cell.Character());
      continue;
    }
    const std::string glyph = cell.Glyph();  // at most Cell::kLongestCluster bytes
    bytes_ += kSpelledOut;
    bytes_ += static_cast<char>(cell.Width());
    bytes_ += static_cast<char>(glyph.size());
    bytes_ += glyph;
  }
}

void PackedRows::Clear(std::size_t room) {
  bytes_.clear();
  bytes_.shrink_to_fit();
  bytes_.reserve(room);
  starts_.clear();
}

std::vector<Cell> PackedRows::Row(std::size_t index, int columns) const {
  std::vector<Cell> cells(static_cast<std::size_t>(columns));
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  const std::string_view bytes = bytes_;
  CellStyle style = CellStyle::kText;
  std::size_t column = 0;
  for (std::size_t at = starts_[index]; at < end && column < cells.size();) {
    const char byte = bytes[at++];
    if (byte == kStatusStyle || byte == kTextStyle) {
      style = byte == kStatusStyle ? CellStyle::kStatus : CellStyle::kText;
    } else if (byte != kSpelledOut) {
      cells[column++] = Cell(bytes.substr(at - 1, 1), 1, style);
    } else {
      const int width = static_cast<unsigned char>(bytes[at]);
      const std::size_t length = static_cast<unsigned char>(bytes[at + 1]);
      cells[column++] = Cell(bytes.substr(at + 2, length), width, style);
      at += 2 + length;
    }
  }
  return cells;
}

void ScreenReview::LayOut(const ScreenHistory& history, const ScreenModel& live) {
  if (laidOut_ && laidOutSteps_ == history.StepsAdded() && laidOutRows_ == live.Rows() &&
      laidOutColumns_ == live.Columns()) {
    return;
  }
  // Mostly a byte for each byte of text the history keeps: room for that
  // and a little more, so that the rows do not grow to twice their size.
  rows_.Clear(history.BytesKept() + history.BytesKept() / 8);
  history.LayOutRows(live.Rows(), live.Columns(), rows_);
  laidOut_ = true;
  laidOutSteps_ = history.StepsAdded();
  laidOutRows_ = live.Rows();
  laidOutColumns_ = live.Columns();
  ++layouts_;
}

void ScreenReview::PageUp(const ScreenHistory& history, const ScreenModel& live) {
  const std::size_t view = ViewRows(live);
  if (!active_) {
    LayOut(history, live);
    // The live screen is the last rows laid out: the view ends with its top row.
    const std::size_t total = rows_.Count();
    const std::size_t window = WindowRows(live);
    firstPage_ = total >= window ? total - window + 1 : 0;
    end_ = firstPage_;
    active_ = true;
  } else {
    const std::size_t step = std::max<std::size_t>(1, view - 1);
    end_ = end_ > step ? end_ - step : 0;
  }
  end_ = std::max(end_, std::min(view, rows_.Count()));  // no further back than the oldest rows
}

void ScreenReview::PageDown(const ScreenModel& live) {
  if (!active_) return;
  if (end_ >= firstPage_) {
    Leave();
    return;
  }
  const std::size_t step = std::max<std::size_t>(1, ViewRows(live) - 1);
  end_ = std::min(end_ + step, firstPage_);
}

ScreenModel ScreenReview::Picture(const ScreenModel& live) const {
  ScreenModel picture = live;
  const int top = live.WindowTop();
  const std::size_t view = ViewRows(live);
  const std::size_t first = end_ > view ? end_ - view : 0;
  for (std::size_t i = 0; i < view; ++i) {
    const int row = top + static_cast<int>(i);
    picture.SetRow(row,
                   first + i < end_ ? rows_.Row(first + i, live.Columns()) : std::vector<Cell>{});
  }
  const bool fits = static_cast<int>(kReviewNote.size()) <= live.Columns();
  picture.ShowNote(live.Rows(), fits ? kReviewNote : kShortReviewNote);
  return picture;
}

}  // namespace korqun
