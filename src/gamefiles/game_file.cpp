#include "gamefiles/game_file.h"

#include <cstdint>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"

namespace korqun {
namespace {

constexpr std::size_t kWriteBlock = 64 * 1024;

}  // namespace

GameFile::GameFile(Game& game, std::string path, Access access)
    : game_(game), path_(std::move(path)) {
  int error = game_.files.Open(path_, access, handle_);
  if (error != 0) {
    handle_ = -1;
    Fail(game_, FailureCodeFromErrno(error), path_, error);
  }
  if (access == Access::kRead) reader_.emplace(game_.files, handle_);
}

GameFile::~GameFile() {
  if (handle_ >= 0) game_.files.Close(handle_);
}

void GameFile::CheckRead() {
  int error = Reader().error();
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, error);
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
  if (!reader_) Fail(game_, FailureCode::kBadMode, path_);
  return *reader_;
}

void GameFile::Rewind() {
  int error = Reader().Rewind();
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, error);
}

void GameFile::FlushWrites() {
  if (pending_.empty()) return;
  int error = game_.files.Write(handle_, pending_);
  pending_.clear();
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, error);
}

void GameFile::WriteLine(std::string_view line) {
  if (reader_) Fail(game_, FailureCode::kBadMode, path_);
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kWriteBlock) FlushWrites();
}

void GameFile::Write(std::string_view bytes) {
  if (reader_) Fail(game_, FailureCode::kBadMode, path_);
  pending_.append(bytes);
  if (pending_.size() >= kWriteBlock) FlushWrites();
}

void GameFile::Close(bool sync) {
  if (handle_ < 0) return;
  FlushWrites();
  if (sync) {
    int error = game_.files.Sync(handle_);
    if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, error);
  }
  int handle = handle_;
  handle_ = -1;
  int error = game_.files.Close(handle);
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), path_, error);
}

FileReplacement::FileReplacement(Game& game, std::string target, std::string temporary)
    : game_(game), target_(std::move(target)), temporary_(std::move(temporary)) {
  file_.emplace(game_, temporary_, Access::kWrite);
}

FileReplacement::~FileReplacement() {
  file_.reset();
  if (!installed_) game_.files.Remove(temporary_);
}

void FileReplacement::Finish(bool sync) {
  file_->Close(sync);
}

void FileReplacement::Install() {
  file_->Close();
  int error = game_.files.Rename(temporary_, target_);
  if (error != 0) Fail(game_, FailureCodeFromErrno(error), target_, error);
  installed_ = true;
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

std::optional<std::string_view> ReadScriptLineKeepingReaction(Game& game, GameFile& file) {
  std::string_view line;
  bool got = NextScriptLine(game, file, file.Reader(), line);
  file.CheckRead();
  if (!got) return std::nullopt;
  return line;
}

bool SkipToScriptLine(Game& game, GameFile& file, std::string_view wanted, EndTest endTest) {
  if (endTest == EndTest::kBeforeRead && file.AtEnd()) return false;
  game.ArmReaction(Reaction::kFileError);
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
  game.ArmReaction(Reaction::kFileError);
  return ReadScriptLineKeepingReaction(game, file);
}

std::string ReadScriptLine(Game& game, GameFile& file) {
  return std::string(ReadScriptLineView(game, file).value_or(std::string_view{}));
}

}  // namespace korqun
