#include "gamefiles/turn_history.h"

#include <utility>

namespace korqun {

std::size_t TurnHistory::SizeOf(const Turn& turn) {
  std::size_t size = turn.room.size();
  for (const std::optional<FileContent>& content : turn.files) {
    if (content) size += content->bytes.size();
  }
  return size;
}

void TurnHistory::Clear() {
  while (count_ > 0) DropOldest();
  first_ = 0;
  turnRunning_ = false;
  for (ReadCopy& seen : seen_) seen.whole = false;
}

void TurnHistory::DropOldest() {
  Turn& oldest = turns_[first_];
  bytes_ -= SizeOf(oldest);
  for (std::optional<FileContent>& content : oldest.files) content.reset();
  first_ = (first_ + 1) % turns_.size();
  --count_;
}

std::size_t TurnHistory::TurnsKept() const {
  return count_ - (turnRunning_ && count_ > 0 ? 1 : 0);
}

void TurnHistory::BeginTurn(std::string_view room, std::int16_t score, std::int16_t stepCount) {
  if (count_ == turns_.size()) DropOldest();
  ++count_;
  Turn& turn = Newest();
  turn.score = score;
  turn.stepCount = stepCount;
  turn.room.assign(room);  // in the slot's own room, mostly without allocating
  bytes_ += turn.room.size();
  turnRunning_ = true;
  KeepWithinBound();
  for (ReadCopy& seen : seen_) {
    seen.bytes.clear();  // its room is kept for the next copy
    seen.whole = false;
  }
}

void TurnHistory::BeginTurn(const PromptSnapshot& prompt) {
  BeginTurn(prompt.room, prompt.score, prompt.stepCount);
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    if (prompt.files[i]) Keep(static_cast<StateFile>(i), prompt.files[i]);
  }
}

bool TurnHistory::Wants(StateFile file) const {
  return turnRunning_ && !Newest().files[static_cast<std::size_t>(file)];
}

ReadCopy* TurnHistory::CopyFor(StateFile file) {
  ReadCopy& seen = seen_[static_cast<std::size_t>(file)];
  if (!Wants(file) || seen.whole || seen.filling) return nullptr;
  seen.bytes.clear();
  seen.filling = true;
  return &seen;
}

std::optional<std::string> TurnHistory::TakeWholeCopy(StateFile file) {
  ReadCopy& seen = seen_[static_cast<std::size_t>(file)];
  if (!seen.whole) return std::nullopt;
  std::optional<std::string> bytes = std::move(seen.bytes);
  seen.bytes = std::string();
  seen.whole = false;
  return bytes;
}

void TurnHistory::Keep(StateFile file, std::optional<FileContent> found) {
  if (!Wants(file)) return;
  if (!found) {
    // A file longer than all a history keeps: no turn before this one can
    // be reached.
    Clear();
    return;
  }
  std::optional<FileContent>& before = Newest().files[static_cast<std::size_t>(file)];
  before = std::move(*found);
  bytes_ += before->bytes.size();
  KeepWithinBound();
}

void TurnHistory::KeepWithinBound() {
  while (bytes_ > kMostBytes) {
    if (count_ == 1) {
      // The running turn alone holds too much: no turn before it can be
      // reached either.
      Clear();
      return;
    }
    DropOldest();
  }
}

std::optional<PromptSnapshot> TurnHistory::TakeBack() {
  if (!turnRunning_ || count_ < 2) return std::nullopt;
  Turn& running = Newest();
  Turn& previous = turns_[(first_ + count_ - 2) % turns_.size()];
  bytes_ -= SizeOf(running) + SizeOf(previous);
  PromptSnapshot earlier;
  earlier.score = previous.score;
  earlier.stepCount = previous.stepCount;
  earlier.room = previous.room;
  // What the previous turn found, or else what the running turn found: a
  // file neither changed is as it was then.
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    std::optional<FileContent>& found = previous.files[i] ? previous.files[i] : running.files[i];
    if (found) earlier.files[i] = std::move(*found);
  }
  for (Turn* turn : {&running, &previous}) {
    for (std::optional<FileContent>& content : turn->files) content.reset();
  }
  count_ -= 2;
  turnRunning_ = false;
  return earlier;
}

}  // namespace korqun
