#include "gamefiles/turn_history.h"

#include <cerrno>
#include <optional>

#include "gamefiles/failure.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/paths.h"

namespace korqun {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

GameFilePath PathOf(const Game& game, StateFile file) {
  return file == StateFile::kInventory ? InventoryPath(game.state.gameFolder)
                                       : TimerPath(game.state.gameFolder);
}

// The file's bytes as they are on the disk; a missing file is no failure,
// since the operations that append create it. Nullopt for a file longer than
// `most`, which is not read further.
std::optional<FileContent> ReadContent(Game& game, const GameFilePath& file, std::size_t most) {
  FileContent content;
  FileSystem& files = game.files;
  const std::string& path = file.shown;
  int folder = kWorkingFolder;
  int handle = -1;
  int error = HoldGameFolder(game, folder);
  if (error == 0) error = files.Open(folder, file.inFolder, Access::kRead, handle);
  if (error == ENOENT) return content;
  if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  content.exists = true;
  std::uint64_t size = 0;
  const bool sized = files.SizeAtOpen(handle, size);
  if (sized && size > most) {
    files.Close(handle);
    return std::nullopt;
  }
  if (sized) content.bytes.reserve(size);
  for (;;) {
    // A file whose size is known is read to that size, without a read at its end.
    if (sized && content.bytes.size() >= size) break;
    if (content.bytes.size() > most) {
      files.Close(handle);
      return std::nullopt;
    }
    const std::size_t kept = content.bytes.size();
    content.bytes.resize(kept + kReadBlock);
    std::size_t got = 0;
    error = files.Read(handle, content.bytes.data() + kept, kReadBlock, got);
    content.bytes.resize(kept + got);
    if (error != 0) {
      files.Close(handle);
      Fail(game, FailureCodeFromErrno(error), path, error);
    }
    if (got == 0) break;
  }
  content.bytes.shrink_to_fit();
  error = files.Close(handle);
  if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  return content;
}

}  // namespace

std::size_t TurnHistory::SizeOf(const Turn& turn) {
  std::size_t size = turn.room.size();
  for (const std::optional<FileContent>& content : turn.before) {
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
  for (std::optional<FileContent>& content : oldest.before) content.reset();
  first_ = (first_ + 1) % turns_.size();
  --count_;
}

std::size_t TurnHistory::TurnsKept() const {
  return count_ - (turnRunning_ && count_ > 0 ? 1 : 0);
}

void TurnHistory::BeginTurn(const GameState& state) {
  if (count_ == turns_.size()) DropOldest();
  ++count_;
  Turn& turn = Newest();
  turn.score = state.score;
  turn.stepCount = state.stepCount;
  turn.room = state.currentRoom;
  bytes_ += turn.room.size();
  turnRunning_ = true;
  KeepWithinBound();
  for (ReadCopy& seen : seen_) {
    seen.bytes.clear();  // its room is kept for the next copy
    seen.whole = false;
  }
}

void TurnHistory::Watch(StateFile file, GameFile& reader) {
  if (!turnRunning_) return;
  const auto i = static_cast<std::size_t>(file);
  ReadCopy& seen = seen_[i];
  if (Newest().before[i] || seen.whole || seen.attached) return;
  seen.most = kMostBytes;
  reader.Reader().CopyInto(seen);
}

void TurnHistory::BeforeChange(Game& game, StateFile file) {
  if (!turnRunning_) return;
  std::optional<FileContent>& before = Newest().before[static_cast<std::size_t>(file)];
  if (before) return;
  ReadCopy& seen = seen_[static_cast<std::size_t>(file)];
  if (seen.whole) {
    before = FileContent{true, std::move(seen.bytes)};
    seen.bytes = std::string();
    seen.whole = false;
  } else if (std::optional<FileContent> content =
                 ReadContent(game, PathOf(game, file), kMostBytes)) {
    before = std::move(*content);
  } else {
    // A file longer than all a history keeps: no turn before this one can
    // be reached.
    Clear();
    return;
  }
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

std::optional<EarlierTurn> TurnHistory::TakeBack() {
  if (!turnRunning_ || count_ < 2) return std::nullopt;
  Turn& running = Newest();
  Turn& previous = turns_[(first_ + count_ - 2) % turns_.size()];
  bytes_ -= SizeOf(running) + SizeOf(previous);
  EarlierTurn earlier;
  earlier.score = previous.score;
  earlier.stepCount = previous.stepCount;
  earlier.room = previous.room;
  // What the previous turn found, or else what the running turn found: a
  // file neither changed is as it was then.
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    std::optional<FileContent>& found = previous.before[i] ? previous.before[i] : running.before[i];
    if (found) earlier.files[i] = std::move(*found);
  }
  for (Turn* turn : {&running, &previous}) {
    for (std::optional<FileContent>& content : turn->before) content.reset();
  }
  count_ -= 2;
  turnRunning_ = false;
  return earlier;
}

}  // namespace korqun
