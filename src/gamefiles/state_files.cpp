#include "gamefiles/state_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "files/paths.h"
#include "gamefiles/failure.h"
#include "gamefiles/game.h"
#include "gamefiles/turn_history.h"

namespace korqun {
namespace {

GameFilePath OwnPathOf(const Game& game, StateFile file) {
  return file == StateFile::kInventory ? InventoryPath(game.state.gameFolder)
                                       : TimerPath(game.state.gameFolder);
}

// The file as an operation opens it: named by that operation's label.
GameFilePath PathOf(const Game& game, StateFile file, std::string_view label) {
  return LabelledAs(OwnPathOf(game, file), label);
}

GameFilePath TemporaryOf(const Game& game, StateFile file) {
  return file == StateFile::kInventory ? InventoryTemporaryPath(game.state.gameFolder)
                                       : TimerTemporaryPath(game.state.gameFolder);
}

// The game's file system, with what a reader reads of a state file also
// appended to the running turn's copy (gamefiles/turn_history.h). The copy is
// whole once the reader has met the file's end: the size told at the open
// read, or a read that finds no more; a read from the start again begins it
// again, and a file longer than the history holds, or one read out of order,
// is not copied.
class CopyingReads final : public ForwardingFileSystem {
 public:
  CopyingReads(FileSystem& files, ReadCopy& copy) : ForwardingFileSystem(files), copy_(&copy) {}
  ~CopyingReads() override { Drop(); }

  bool SizeAtOpen(int handle, std::uint64_t& size) override {
    sizeKnown_ = files_.SizeAtOpen(handle, size);
    unread_ = size;
    if (copy_ != nullptr && sizeKnown_ && unread_ == 0) copy_->whole = true;
    return sizeKnown_;
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    return Copied(files_.Read(handle, buffer, size, got), buffer, got);
  }
  int ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t& got) override {
    if (copy_ != nullptr && offset != next_) {
      copy_->bytes.clear();
      copy_->whole = false;
      if (offset != 0) Drop();
      sizeKnown_ = false;  // as the reader: the file may have changed since it was opened
    }
    const int error = files_.ReadAt(handle, offset, buffer, size, got);
    next_ = offset + (error == 0 ? got : 0);
    return Copied(error, buffer, got);
  }

 private:
  // Takes the bytes a read handed back into the copy.
  int Copied(int error, const char* buffer, std::size_t got) {
    if (copy_ == nullptr) return error;
    if (error != 0 || got == 0) {
      copy_->whole = error == 0;
    } else if (copy_->bytes.size() + got > TurnHistory::kMostBytes) {
      copy_->bytes = std::string();
      copy_->whole = false;
      Drop();
    } else {
      copy_->bytes.append(buffer, got);
      if (sizeKnown_) {
        unread_ -= std::min<std::uint64_t>(unread_, got);
        if (unread_ == 0) copy_->whole = true;
      }
    }
    return error;
  }
  void Drop() {
    if (copy_ != nullptr) copy_->filling = false;
    copy_ = nullptr;
  }

  ReadCopy* copy_;
  bool sizeKnown_ = false;
  std::uint64_t unread_ = 0;
  std::uint64_t next_ = 0;  // where the copy ends in the file
};

// The file as it is on the disk; a missing file is no failure, since the
// operations that append create it. Nullopt for a file longer than all a
// history holds, which is not read further.
std::optional<FileContent> ReadFound(Game& game, StateFile file, std::string_view label) {
  const GameFilePath path = PathOf(game, file, label);
  int error = 0;
  GameFile found(game, path, error);
  if (error == ENOENT) return FileContent{};
  if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  FileContent content{true, {}};
  error = found.ReadBytes(content.bytes, TurnHistory::kMostBytes);
  if (error == EFBIG) return std::nullopt;
  if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  content.bytes.shrink_to_fit();
  found.Close();
  return content;
}

// The one write path's first step: before the running turn first changes a
// file, UNDO keeps it as the turn found it, from what a reader copied of it
// whole or else read now. A file that cannot be read goes to the armed
// reaction, named by `label`.
void BeforeChange(Game& game, StateFile file, std::string_view label) {
  TurnHistory& history = *game.history;
  if (!history.Wants(file)) return;
  if (std::optional<std::string> copy = history.TakeWholeCopy(file)) {
    history.Keep(file, FileContent{true, std::move(*copy)});
  } else {
    history.Keep(file, ReadFound(game, file, label));
  }
}

// Writes a state file in place: one line appended, or the file emptied. A
// file that must not be written through (files/file_system.h) is replaced instead,
// by a copy with the line added or an empty file, through its temporary.
void AppendInPlace(Game& game, StateFile file, std::string_view line, std::string_view label) {
  const GameFilePath path = PathOf(game, file, label);
  bool refused = false;
  {
    GameFile appended(game, path, Access::kAppend, &refused);
    if (!refused) {
      // One append of one line: a kill leaves the line whole or not there.
      appended.WriteLine(line);
      appended.Close();
      return;
    }
  }
  FileReplacement replacement(game, path, TemporaryOf(game, file));
  GameFile old(game, path, Access::kRead);
  std::string_view oldLine;
  while (old.NextLine(oldLine)) replacement.WriteLine(oldLine);
  old.Close();
  replacement.WriteLine(line);
  replacement.Install();
}

void EmptyInPlace(Game& game, StateFile file, std::string_view label) {
  const GameFilePath path = PathOf(game, file, label);
  bool refused = false;
  {
    GameFile emptied(game, path, Access::kWrite, &refused);
    if (!refused) {
      emptied.Close();
      return;
    }
  }
  FileReplacement(game, path, TemporaryOf(game, file)).Install();
}

constexpr StateFile kBoth[kStateFiles] = {StateFile::kInventory, StateFile::kTimers};

}  // namespace

StateFileReader::StateFileReader(Game& game, StateFile file, std::string_view label) {
  const GameFilePath path = PathOf(game, file, label);
  if (ReadCopy* copy = game.history->CopyFor(file)) {
    copying_ = std::make_unique<CopyingReads>(game.files, *copy);
    file_.emplace(game, path, *copying_);
  } else {
    file_.emplace(game, path, Access::kRead);
  }
}

StateFileReader::~StateFileReader() = default;

void AppendStateLine(Game& game, StateFile file, std::string_view line, std::string_view label) {
  BeforeChange(game, file, label);
  AppendInPlace(game, file, line, label);
}

StateFileRewrite::StateFileRewrite(Game& game, StateFile file, std::string_view label)
    : game_(game),
      file_(file),
      old_(game, file, label),
      replacement_(game, PathOf(game, file, label), TemporaryOf(game, file)) {}

void StateFileRewrite::Install() {
  old_.file().Close();
  BeforeChange(game_, file_, replacement_.target().label);
  replacement_.Install();
}

StateFileReplacement::StateFileReplacement(Game& game, StateFile file, std::string_view label)
    : file_(file), replacement_(game, PathOf(game, file, label), TemporaryOf(game, file)) {}

void InstallStateFiles(Game& game, StateFileReplacement* inventory, StateFileReplacement* timers) {
  std::vector<FileReplacement*> members;
  for (StateFileReplacement* member : {inventory, timers}) {
    if (member == nullptr) continue;
    BeforeChange(game, member->file(), member->replacement().target().label);
    members.push_back(&member->replacement());
  }
  if (members.empty()) return;
  if (int error = InstallGroup(game, StateFilesGroup(game.state.gameFolder), members)) {
    game.ArmReaction(Reaction::kFileError);
    Fail(game, FailureCodeFromErrno(error), members.front()->target(), error);
  }
}

void PutBackStateFiles(Game& game, const StateFileContents& files, std::string_view label) {
  std::optional<StateFileReplacement> replacements[kStateFiles];
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    if (!files[i] || !files[i]->exists) continue;
    replacements[i].emplace(game, kBoth[i], label);
    replacements[i]->Write(files[i]->bytes);
  }
  auto in = [&](std::size_t i) { return replacements[i] ? &*replacements[i] : nullptr; };
  InstallStateFiles(game, in(0), in(1));
  // A file that the turns taken back created was not there before them.
  for (std::size_t i = 0; i < kStateFiles; ++i) {
    if (!files[i] || files[i]->exists) continue;
    const GameFilePath path = PathOf(game, kBoth[i], label);
    int error = RemoveGameFile(game, path);
    if (error != 0 && error != ENOENT) Fail(game, FailureCodeFromErrno(error), path, error);
  }
}

FileGroup StateFilesGroup(std::string_view gameFolder) {
  return {{GameFolderPath(gameFolder), "."},
          StateFilesMarkPath(gameFolder),
          {InventoryTemporaryPath(gameFolder), TimerTemporaryPath(gameFolder)},
          {InventoryPath(gameFolder).inFolder, TimerPath(gameFolder).inFolder},
          false,
          false};
}

void CompletePendingStateFiles(Game& game) {
  CompletePendingGroup(game, StateFilesGroup(game.state.gameFolder));
}

void EmptyStateFiles(Game& game, std::string_view label) {
  for (StateFile file : kBoth) EmptyInPlace(game, file, label);
}

void RemoveStateFiles(Game& game, std::string_view label) {
  for (StateFile file : kBoth) {
    const GameFilePath path = PathOf(game, file, label);
    int error = RemoveGameFile(game, path);
    if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  }
}

std::optional<FileContent> ReadStateFileContent(Game& game, StateFile file, std::size_t most) {
  int error = 0;
  GameFile found(game, OwnPathOf(game, file), error);
  if (error == ENOENT) return FileContent{};
  if (error != 0) return std::nullopt;
  FileContent content{true, {}};
  if (found.ReadBytes(content.bytes, most) != 0) return std::nullopt;
  return content;
}

int PutStateFilesBack(FileSystem& files, std::string_view gameFolder,
                      const StateFileContents& contents) {
  auto put = [&files](const std::string& path, const std::optional<FileContent>& content) {
    if (!content) return 0;
    if (!content->exists) {
      int error = files.Remove(path);
      return error == ENOENT ? 0 : error;
    }
    int handle = -1;
    if (int error = files.Open(path, Access::kWrite, handle)) return error;
    int error = files.Write(handle, content->bytes);
    int closed = files.Close(handle);
    return error != 0 ? error : closed;
  };
  if (int error = put(InventoryPath(gameFolder).shown, contents[0])) return error;
  return put(TimerPath(gameFolder).shown, contents[1]);
}

}  // namespace korqun
