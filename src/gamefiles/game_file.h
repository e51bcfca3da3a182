// A file opened by one operation for its own use. Each operation has its own
// file object, so one file may be read by several at once. Every failing file
// operation goes to the armed reaction; the end of a file is a result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/file_system.h"
#include "gamefiles/line_reader.h"

namespace korqun {

struct Game;

class GameFile {
 public:
  GameFile(Game& game, std::string path, Access access);
  ~GameFile();
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;

  const std::string& path() const { return path_; }

  // Reading. NextLine is the plain line read (no comment skipping).
  bool AtEnd();
  bool NextLine(std::string_view& line);
  void Rewind();
  // The reader behind the file, for readers of their own; they call
  // CheckRead() after reading so that a read error reaches its reaction.
  LineReader& Reader();
  void CheckRead();

  // Writing: every line gets CR LF; Write puts bytes as they are. Bytes reach
  // the disk at Close.
  void WriteLine(std::string_view line);
  void Write(std::string_view bytes);
  // Closes the file; with sync, its data is on the disk first.
  void Close(bool sync = false);

 private:
  void FlushWrites();

  Game& game_;
  std::string path_;
  int handle_ = -1;
  std::optional<LineReader> reader_;
  std::string pending_;
};

// A new version of a file, written beside it under a temporary name and
// renamed over it, so that the old content or the new one is there at every
// instant. An interrupted run's temporary is simply overwritten.
class FileReplacement {
 public:
  FileReplacement(Game& game, std::string target, std::string temporary);
  ~FileReplacement();  // removes the temporary unless installed
  void WriteLine(std::string_view line) { file_->WriteLine(line); }
  void Write(std::string_view bytes) { file_->Write(bytes); }
  // Completes the temporary (on the disk with sync).
  void Finish(bool sync = false);
  // Renames the temporary over the target.
  void Install();
  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }

 private:
  Game& game_;
  std::string target_;
  std::string temporary_;
  std::optional<GameFile> file_;
  bool installed_ = false;
};

// The next line of the file that does not begin with "#", as a view valid
// until the file's next read; nullopt at the end of the file. Arms the
// FileError reaction.
std::optional<std::string_view> ReadScriptLineView(Game& game, GameFile& file);
// The same as text, "" at the end of the file: for a reader that reads a
// known number of lines and takes what is missing as empty.
std::string ReadScriptLine(Game& game, GameFile& file);
// ReadScriptLineView without arming a reaction, for a reader that keeps its
// own armed.
std::optional<std::string_view> ReadScriptLineKeepingReaction(Game& game, GameFile& file);

// When a search for a line tests for the end of the file.
enum class EndTest {
  kBeforeRead,  // before every read; at the end nothing more is read
  kAfterRead,   // after every line that does not match
  kByRead,      // only the read that meets the end stops the search
};
// Reads script lines, exactly as repeated ReadScriptLineView calls would
// (the trace included), up to the first that equals `wanted`; true when
// found, false at the end of the file.
bool SkipToScriptLine(Game& game, GameFile& file, std::string_view wanted, EndTest endTest);

}  // namespace korqun
