#include "console/kept/screen_keeper.h"

namespace korqun {
namespace {

using Kind = ScreenStep::Kind;

std::size_t BytesOf(const ScreenStep& step) {
  return step.text.size() + step.scorePart.size() + 16;  // a step costs something of its own
}

}  // namespace

void ScreenKeeper::AddText(std::string_view text) {
  // A text longer than the window keeps is never held at all: the window
  // goes on without it.
  if (!text.empty() && text.size() <= kMostBytes) Add(ScreenStep::Printed(std::string(text)));
}

void WindowSteps::Add(ScreenStep step) {
  if (step.kind == Kind::kStatusLine) status_ = step;
  if (step.kind == Kind::kNoStatusLine) status_.reset();
  if (step.kind == Kind::kClear) {
    steps_.clear();
    lines_ = bytes_ = 0;
    firstStatus_ = status_;
    return;
  }
  if (step.kind == Kind::kLineEnd) ++lines_;
  bytes_ += BytesOf(step);
  steps_.push_back(std::move(step));
  // The oldest lines go, whole, once the window holds more than it keeps.
  while (lines_ > kMostLines || (bytes_ > kMostBytes && lines_ > 0)) {
    while (DropOldest() != Kind::kLineEnd) {
    }
  }
  while (bytes_ > kMostBytes && steps_.size() > 1) DropOldest();  // a line that never ends
}

ScreenStep::Kind WindowSteps::DropOldest() {
  const ScreenStep& oldest = steps_.front();
  const Kind kind = oldest.kind;
  if (kind == Kind::kStatusLine) firstStatus_ = oldest;
  if (kind == Kind::kNoStatusLine) firstStatus_.reset();
  if (kind == Kind::kLineEnd) --lines_;
  bytes_ -= BytesOf(oldest);
  steps_.pop_front();
  return kind;
}

std::vector<ScreenStep> WindowSteps::Steps() const {
  std::vector<ScreenStep> steps;
  steps.reserve(steps_.size() + 1);
  if (firstStatus_) steps.push_back(*firstStatus_);
  steps.insert(steps.end(), steps_.begin(), steps_.end());
  return steps;
}

void ScreenKeeper::Add(ScreenStep step) {
  const std::size_t bytes = BytesOf(step);
  if (!newOverflowed_) {
    if (newBytes_ + bytes > kMostBytes) {
      newOverflowed_ = true;
      new_.clear();
      newBytes_ = 0;
    } else {
      new_.push_back(step);
      newBytes_ += bytes;
    }
  }
  window_.Add(std::move(step));
}

void ScreenKeeper::ClearWindow() {
  Wrapped().ClearWindow();
  Add(ScreenStep::Of(Kind::kClear));
}

void ScreenKeeper::DrawStatusLine(const StatusLine& status) {
  Wrapped().DrawStatusLine(status);
  ScreenStep step = ScreenStep::Status(std::string(status.title), std::string(status.scorePart),
                                       status.scoreColumn);
  Add(std::move(step));
}

void ScreenKeeper::RemoveStatusLine() {
  Wrapped().RemoveStatusLine();
  Add(ScreenStep::Of(Kind::kNoStatusLine));
}

void ScreenKeeper::MoveCursor(int row, int column) {
  const int from = Wrapped().CursorRow();
  Wrapped().MoveCursor(row, column);
  Add(ScreenStep::Move(row - from, column));
}

void ScreenKeeper::Print(std::string_view text) {
  Wrapped().Print(text);
  AddText(text);
}

void ScreenKeeper::PrintLine(std::string_view text) {
  Wrapped().PrintLine(text);
  AddText(text);
  Add(ScreenStep::Of(Kind::kLineEnd));
}

std::string ScreenKeeper::ReadLine(std::string_view prompt) {
  std::string line = Wrapped().ReadLine(prompt);
  AddText(prompt);
  AddText(line);
  Add(ScreenStep::Of(Kind::kLineEnd));
  return line;
}

std::optional<std::vector<ScreenStep>> ScreenKeeper::TakeNew() {
  const bool overflowed = newOverflowed_;
  std::vector<ScreenStep> taken = std::move(new_);
  new_.clear();
  newBytes_ = 0;
  newOverflowed_ = false;
  if (overflowed) return std::nullopt;
  return taken;
}

void ShowWindow(Console& console, std::span<const ScreenStep> steps) {
  console.ClearWindow();
  for (const ScreenStep& step : steps) {
    switch (step.kind) {
      case Kind::kClear:
        console.ClearWindow();
        break;
      case Kind::kStatusLine:
        console.DrawStatusLine({step.text, step.scorePart, step.column});
        break;
      case Kind::kNoStatusLine:
        console.RemoveStatusLine();
        break;
      case Kind::kPrint:
        console.Print(step.text);
        break;
      case Kind::kLineEnd:
        console.PrintLine("");
        break;
      case Kind::kMoveCursor:
        console.MoveCursor(console.CursorRow() + step.rows, step.column);
        break;
    }
  }
}

}  // namespace korqun
