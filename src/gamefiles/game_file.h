// A file opened by one operation for its own use. Each operation has its own
// file object, so one file may be read by several at once. Every failing file
// operation goes to the armed reaction, named by the file's label; the end of
// a file is a result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/line_reader.h"
#include "files/paths.h"

namespace korqun {

struct Game;

// Holds the game folder open, once per run: `folder` is then its handle.
// 0 or an errno value.
int HoldGameFolder(Game& game, int& folder);

class GameFile {
 public:
  // A kCreate file, one of the interpreter's own, takes the place of whatever
  // held its name (ClearOwnName); what cannot be taken away is named in the
  // failure by its own path. With `refused` given, a file that is not written
  // through (a link, or a file with another name: files/file_system.h) sets it and
  // stays closed instead of failing.
  GameFile(Game& game, const GameFilePath& path, Access access, bool* refused = nullptr);
  // Opened for reading, its reads made through `readThrough`: the game's file
  // system with something of the caller's own on the way (a copy of what is
  // read, say), which outlives the file.
  GameFile(Game& game, const GameFilePath& path, FileSystem& readThrough);
  // Opened for reading without going to the armed reaction: `openError` is
  // then 0, or the errno of the open, and the file stays closed.
  GameFile(Game& game, const GameFilePath& path, int& openError);
  ~GameFile();
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;

  const std::string& path() const { return path_; }
  // The label its failures are named by: its path's, until an operation that
  // reads it on behalf of another gives it that one's (the room file read by
  // a timer's block, the rest of a block after DISTIMER).
  const std::string& label() const { return label_; }
  void Relabel(std::string_view label) { label_ = label; }

  // Reading. NextLine is the plain line read (no comment skipping).
  bool AtEnd();
  bool NextLine(std::string_view& line);
  void Rewind();
  // The reader behind the file, for readers of their own; they call
  // CheckRead() after reading so that a read error reaches its reaction.
  LineReader& Reader();
  void CheckRead();
  // The bytes as the file holds them, for a file nothing has been read of
  // (LineReader::ReadRaw): 0, EFBIG, or the errno of a read. Nothing goes to
  // the armed reaction.
  int ReadBytes(std::string& bytes, std::size_t most) { return Reader().ReadRaw(bytes, most); }

  // Writing: every line gets CR LF; Write puts bytes as they are. Bytes reach
  // the disk at Close.
  void WriteLine(std::string_view line);
  void Write(std::string_view bytes);
  // Closes the file; with sync, its data is on the disk first.
  void Close(bool sync = false);

 private:
  // 0 or the errno of the open, the file then closed.
  int Open(const GameFilePath& path, Access access);
  void FlushWrites();
  // Before `size` bytes are added to what is pending.
  void MakeRoom(std::size_t size);

  Game& game_;
  std::string path_;
  std::string label_;
  int handle_ = -1;
  std::optional<LineReader> reader_;
  std::string pending_;
};

// A new version of a file, written beside it under a temporary name and
// renamed over it, so that the old content or the new one is there at every
// instant. The temporary is a new file in place of whatever had its name (an
// interrupted run's temporary); failures name the target, by its path and
// its label.
class FileReplacement {
 public:
  FileReplacement(Game& game, GameFilePath target, GameFilePath temporary);
  ~FileReplacement();  // removes the temporary unless installed or kept
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  void WriteLine(std::string_view line) { file_->WriteLine(line); }
  void Write(std::string_view bytes) { file_->Write(bytes); }
  // Completes the temporary (on the disk with sync).
  void Finish(bool sync = false);
  // Renames the temporary over the target.
  void Install();
  // Leaves the temporary where it is: a group install has handed it over.
  void KeepTemporary() { kept_ = true; }
  const GameFilePath& target() const { return target_; }
  const GameFilePath& temporary() const { return temporary_; }

 private:
  Game& game_;
  GameFilePath target_;
  GameFilePath temporary_;
  std::optional<GameFile> file_;
  bool installed_ = false;
  bool kept_ = false;
};

// Renames and removes files of the game folder, as the file system seam
// does (0 or an errno value).
int RenameGameFile(Game& game, const GameFilePath& from, const GameFilePath& to);
int RemoveGameFile(Game& game, const GameFilePath& path);
int SyncGameFolder(Game& game, const GameFilePath& folder);
// Takes away whatever has a name the interpreter keeps for a file of its own
// (a temporary, a commit mark): a file, a link, a FIFO or any other entry, and
// an empty folder. 0 once the name is free, also when it was already;
// ENOTEMPTY for a folder that holds anything, which stays as it is; else the
// errno of the removal.
int ClearOwnName(Game& game, const GameFilePath& path);

// The script line reader. Like every read it arms no reaction: a failure goes
// to the one its caller's part of the game has armed (Game::ArmReaction).

// The next line of the file that does not begin with "#", as a view valid
// until the file's next read; nullopt at the end of the file.
std::optional<std::string_view> ReadScriptLineView(Game& game, GameFile& file);
// The same as text, "" at the end of the file: for a reader that reads a
// known number of lines and takes what is missing as empty.
std::string ReadScriptLine(Game& game, GameFile& file);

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
