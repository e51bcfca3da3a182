#include "console/terminal/review.h"

#include <algorithm>

namespace korqun {
namespace {

// The packed form's bytes that are no glyph of their own.
constexpr char kStatusStyle = '\x01';  // the cells from here on are in the status style
constexpr char kTextStyle = '\x02';    // ... in the text style
constexpr char kSpelledOut =
    '\x03';  // a cell follows: its width, its glyph's length (2 bytes), the glyph

bool IsPlainAscii(const Cell& cell) {
  return cell.width == 1 && cell.glyph.size() == 1 && cell.glyph[0] >= 0x20 && cell.glyph[0] < 0x7F;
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
    if (cell.style != style) {
      style = cell.style;
      bytes_ += style == CellStyle::kStatus ? kStatusStyle : kTextStyle;
    }
    if (IsPlainAscii(cell)) {
      bytes_ += cell.glyph;
      continue;
    }
    const std::size_t length = std::min<std::size_t>(cell.glyph.size(), 0xFFFF);
    bytes_ += kSpelledOut;
    bytes_ += static_cast<char>(cell.width);
    bytes_ += static_cast<char>(length >> 8);
    bytes_ += static_cast<char>(length & 0xFF);
    bytes_.append(cell.glyph, 0, length);
  }
}

void PackedRows::Clear() {
  bytes_.clear();
  starts_.clear();
}

std::vector<Cell> PackedRows::Row(std::size_t index, int columns) const {
  std::vector<Cell> cells(static_cast<std::size_t>(columns));
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  CellStyle style = CellStyle::kText;
  std::size_t column = 0;
  for (std::size_t at = starts_[index]; at < end && column < cells.size();) {
    const char byte = bytes_[at++];
    if (byte == kStatusStyle || byte == kTextStyle) {
      style = byte == kStatusStyle ? CellStyle::kStatus : CellStyle::kText;
      continue;
    }
    Cell& cell = cells[column++];
    cell.style = style;
    if (byte != kSpelledOut) {
      cell.glyph.assign(1, byte);
      continue;
    }
    cell.width = static_cast<unsigned char>(bytes_[at]);
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes_[at + 1]))
                                   << 8 |
                               static_cast<unsigned char>(bytes_[at + 2]);
    cell.glyph = bytes_.substr(at + 3, length);
    at += 3 + length;
  }
  return cells;
}

void ScreenReview::LayOut(const ScreenHistory& history, const ScreenModel& live) {
  if (laidOut_ && laidOutSteps_ == history.StepsAdded() && laidOutRows_ == live.Rows() &&
      laidOutColumns_ == live.Columns()) {
    return;
  }
  rows_.Clear();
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
