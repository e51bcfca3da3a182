#include "gamefiles/game_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "gamefiles/debug_trace.h"
#include "gamefiles/failure.h"
#include "gamefiles/game.h"

namespace korqun {
namespace {

constexpr std::size_t kWriteBlock = 64 * 1024;

// The folder and the name by which a file is reached: the held game folder
// for the files the interpreter writes, the working directory for the rest.
// 0 or an errno value.
int Locate(Game& game, const GameFilePath& path, int& folder, const std::string*& name) {
  if (path.inFolder.empty()) {
    folder = kWorkingFolder;
    name = &path.shown;
    return 0;
  }
  name = &path.inFolder;
  return HoldGameFolder(game, folder);
}

// How messages show the entry that `path` opens: a file made under another
// name (a temporary shown as its target) lies beside the file it is shown as.
std::string EntryShown(const GameFilePath& path) {
  if (path.inFolder.empty()) return path.shown;
  // Both rfind results are npos without a slash, and npos + 1 is 0.
  return path.shown.substr(0, path.shown.rfind('/') + 1) +
         path.inFolder.substr(path.inFolder.rfind('/') + 1);
}

int ClearName(FileSystem& files, int folder, const std::string& name) {
  int error = files.Remove(folder, name);
  if (error == EISDIR) error = files.RemoveFolder(folder, name);
  return error == ENOENT ? 0 : error;
}

}  // namespace

int HoldGameFolder(Game& game, int& folder) {
  if (game.heldFolder < 0) {
    int held = -1;
    if (int error = game.files.OpenFolder(GameFolderPath(game.state.gameFolder), held)) {
      return error;
    }
    game.heldFolder = held;
  }
  folder = game.heldFolder;
  return 0;
}

GameFile::GameFile(Game& game, const GameFilePath& path, Access access, bool* refused)
    : game_(game), path_(path.shown), label_(path.label) {
  if (int error = Open(path, access)) {
    if (refused != nullptr && (error == EMLINK || error == ELOOP)) {
      *refused = true;
      return;
    }
    Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
  }
  if (access == Access::kRead) reader_.emplace(game_.files, handle_);
}

GameFile::GameFile(Game& game, const GameFilePath& path, FileSystem& readThrough)
    : game_(game), path_(path.shown), label_(path.label) {
  if (int error = Open(path, Access::kRead)) {
    Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
  }
  reader_.emplace(readThrough, handle_);
}

GameFile::GameFile(Game& game, const GameFilePath& path, int& openError)
    : game_(game), path_(path.shown), label_(path.label) {
  openError = Open(path, Access::kRead);
  if (openError == 0) reader_.emplace(game_.files, handle_);
}

int GameFile::Open(const GameFilePath& path, Access access) {
  int folder = kWorkingFolder;
  const std::string* name = nullptr;
  int error = Locate(game_, path, folder, name);
  if (error == 0) error = game_.files.Open(folder, *name, access, handle_);
  if (error == EEXIST && access == Access::kCreate) {
    error = ClearName(game_.files, folder, *name);
    if (error != 0) {
      Fail(game_, RemovalFailureCode(error), EntryShown(path), label_, error);
    }
    error = game_.files.Open(folder, *name, access, handle_);
  }
  if (error != 0) handle_ = -1;
  return error;
}

GameFile::~GameFile() {
  if (handle_ >= 0) game_.files.Close(handle_);
}

void GameFile::CheckRead() {
  int error = Reader().error();
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
}

bool GameFile::AtEnd() {
  bool end = Reader().AtEnd();
  CheckRead();
  return end;
}

bool GameFile::NextLine(std::string_view& line) {
  bool got = Reader().NextLine(line);
  CheckRead();
  return got;
}

LineReader& GameFile::Reader() {
  if (!reader_) Fail(game_, FailureCode::kBadMode, path_, label_);
  return *reader_;
}

void GameFile::Rewind() {
  Reader().Rewind();
}

void GameFile::FlushWrites() {
  if (pending_.empty()) return;
  int error = game_.files.Write(handle_, pending_);
  pending_.clear();
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
}

void GameFile::MakeRoom(std::size_t size) {
  if (reader_) Fail(game_, FailureCode::kBadMode, path_, label_);
  // What is pending goes out before it would pass a block, so that each
  // line or bytes given reach the file in one write and the buffer holds a
  // block at most: past a quarter of one it grows to a whole block at once,
  // where doubling would make it two.
  const std::size_t needed = pending_.size() + size;
  if (!pending_.empty() && needed > kWriteBlock) FlushWrites();
  if (pending_.size() + size > kWriteBlock / 4 && pending_.capacity() < kWriteBlock) {
    pending_.reserve(std::max(kWriteBlock, pending_.size() + size));
  }
}

void GameFile::WriteLine(std::string_view line) {
  MakeRoom(line.size() + 2);
  pending_.append(line);
  pending_.append("\r\n");
}

void GameFile::Write(std::string_view bytes) {
  MakeRoom(bytes.size());
  pending_.append(bytes);
}

void GameFile::Close(bool sync) {
  if (handle_ < 0) return;
  FlushWrites();
  if (sync) {
    int error = game_.files.Sync(handle_);
    if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
  }
  int handle = handle_;
  handle_ = -1;
  int error = game_.files.Close(handle);
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, label_, error);
}

FileReplacement::FileReplacement(Game& game, GameFilePath target, GameFilePath temporary)
    : game_(game), target_(std::move(target)), temporary_(std::move(temporary)) {
  // Opened under the temporary's name, shown under the target's.
  file_.emplace(game_, GameFilePath{target_.shown, temporary_.inFolder, target_.label},
                Access::kCreate);
}

FileReplacement::~FileReplacement() {
  file_.reset();
  if (!installed_ && !kept_) RemoveGameFile(game_, temporary_);
}

void FileReplacement::Finish(bool sync) {
  file_->Close(sync);
}

void FileReplacement::Install() {
  file_->Close();
  int error = RenameGameFile(game_, temporary_, target_);
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), target_, error);
  installed_ = true;
}

int RenameGameFile(Game& game, const GameFilePath& from, const GameFilePath& to) {
  int folder = kWorkingFolder;
  const std::string* source = nullptr;
  const std::string* target = nullptr;
  if (int error = Locate(game, from, folder, source)) return error;
  if (int error = Locate(game, to, folder, target)) return error;
  return game.files.Rename(folder, *source, *target);
}

int RemoveGameFile(Game& game, const GameFilePath& path) {
  int folder = kWorkingFolder;
  const std::string* name = nullptr;
  if (int error = Locate(game, path, folder, name)) return error;
  return game.files.Remove(folder, *name);
}

int ClearOwnName(Game& game, const GameFilePath& path) {
  int folder = kWorkingFolder;
  const std::string* name = nullptr;
  if (int error = Locate(game, path, folder, name)) return error;
  return ClearName(game.files, folder, *name);
}

int SyncGameFolder(Game& game, const GameFilePath& path) {
  int folder = kWorkingFolder;
  const std::string* name = nullptr;
  if (int error = Locate(game, path, folder, name)) return error;
  return game.files.SyncFolder(folder, *name);
}

namespace {

// The next line that is no comment; false at the end, with the line empty.
// Read through the file's reader itself: these loops read most of the lines
// the interpreter reads. A read error met at the end is taken up here; one met
// on the way, by the caller's CheckRead.
inline bool NextScriptLine(Game& game, GameFile& file, LineReader& reader, std::string_view& line) {
  bool got = true;
  do {
    got = reader.NextLine(line);
  } while (got && IsCommentLine(line));
  if (!got) {
    file.CheckRead();
    line = {};
  }
  DebugTrace(game, line);
  return got;
}

}  // namespace

bool SkipToScriptLine(Game& game, GameFile& file, std::string_view wanted, EndTest endTest) {
  if (endTest == EndTest::kBeforeRead && file.AtEnd()) return false;
  LineReader& reader = file.Reader();
  if (!game.debugTrace) {
    // Untraced, the lines passed are seen by no one, and a comment line never
    // equals a wanted line that is no comment: the reader can search whole
    // blocks. Whatever the end test, the search ends at the end of the file.
    if (!IsCommentLine(wanted)) {
      bool found = reader.SkipToLine(wanted);
      file.CheckRead();
      return found;
    }
  }
  std::string_view line;
  for (;;) {
    bool got = NextScriptLine(game, file, reader, line);
    if (!got && endTest == EndTest::kByRead) return false;
    if (line == wanted) {
      file.CheckRead();
      return true;
    }
    if (endTest != EndTest::kByRead && reader.AtEnd()) {
      file.CheckRead();
      return false;
    }
  }
}

std::optional<std::string_view> ReadScriptLineView(Game& game, GameFile& file) {
  std::string_view line;
  bool got = NextScriptLine(game, file, file.Reader(), line);
  file.CheckRead();
  if (!got) return std::nullopt;
  return line;
}

std::string ReadScriptLine(Game& game, GameFile& file) {
  return std::string(ReadScriptLineView(game, file).value_or(std::string_view{}));
}

}  // namespace korqun
