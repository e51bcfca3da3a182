// The inventory file and the timer file (inv.qun and tim.qun), and their one
// owner: every read of them and every change goes through here, with their
// temporaries ("tmpinv", "tmptim") and their install as one group. A change
// first hands UNDO the file as the running turn found it
// (gamefiles/turn_history.h), inside the one write path, so that no caller
// thinks of UNDO; what a reader reads of a file before the turn changes it is
// copied for that on the way. Callers: the item and timer operations
// (state/), LOAD (saves/), the INV listing, QUIT and a snapshot taken up
// after UNDO or from a host (rooms/), the start of a game (here), and the
// hosts that keep a game (shell/).
//
// The state files are opened on behalf of an operation: each call takes the
// `label` of the file that its failures name (files/paths.h), that of the
// operation it works for (the room file of a block that runs HasItem, INV.QUN
// for INV, tim.qun for RemoveTimers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game_file.h"
#include "gamefiles/prompt_snapshot.h"

namespace korqun {

struct Game;

// A state file opened for reading by one operation, which reads it through
// file() and may close it there. A missing file is a failure for the armed
// reaction.
class StateFileReader {
 public:
  StateFileReader(Game& game, StateFile file, std::string_view label);
  ~StateFileReader();
  StateFileReader(const StateFileReader&) = delete;
  StateFileReader& operator=(const StateFileReader&) = delete;
  GameFile& file() { return *file_; }

 private:
  std::unique_ptr<FileSystem> copying_;  // the reads, copied for UNDO on the way
  std::optional<GameFile> file_;         // goes first, as it reads through copying_
};

// Appends one line to a state file, which is created when it is missing. A
// file that must not be written through (files/file_system.h) is replaced
// instead, by a copy with the line added.
void AppendStateLine(Game& game, StateFile file, std::string_view line, std::string_view label);

// A state file rewritten while it is read: the old file open for reading
// (old()), the new one written beside it under its temporary and put in its
// place by Install, which closes the old one first. Unless installed, the
// temporary goes and the file stays as it was.
class StateFileRewrite {
 public:
  StateFileRewrite(Game& game, StateFile file, std::string_view label);
  GameFile& old() { return old_.file(); }
  void WriteLine(std::string_view line) { replacement_.WriteLine(line); }
  void Install();

 private:
  Game& game_;
  StateFile file_;
  StateFileReader old_;
  FileReplacement replacement_;
};

// New content for a state file, written under its temporary beside it and
// put in place by InstallStateFiles. Unless installed, the temporary goes.
class StateFileReplacement {
 public:
  StateFileReplacement(Game& game, StateFile file, std::string_view label);
  void WriteLine(std::string_view line) { replacement_.WriteLine(line); }
  void Write(std::string_view bytes) { replacement_.Write(bytes); }
  StateFile file() const { return file_; }
  FileReplacement& replacement() { return replacement_; }

 private:
  StateFile file_;
  FileReplacement replacement_;
};

// Installs the replacements given together (either may be null: that file
// stays as it is), written but not yet installed, as one group: after a kill
// at any instant the files are all old or all new (gamefiles/file_group.h).
// A failure before the point of no return goes to the armed reaction with
// both files as they were; one after it, a rename that fails twice, ends the
// game as a file error, since the game cannot go on with its state half
// replaced (the next game empties both files). Both name the label the
// replacements were made with.
void InstallStateFiles(Game& game, StateFileReplacement* inventory, StateFileReplacement* timers);

// Puts the state files back as a snapshot holds them (gamefiles/prompt_snapshot.h):
// each file with content is replaced by it, those together as one group, and
// one that was not there then is removed. A file left out stays as it is.
void PutBackStateFiles(Game& game, const StateFileContents& files, std::string_view label);

// The state files' group install (file_group.h), against kills only (the
// start of every game empties both anyway): temporaries "tmpinv" and
// "tmptim" for inv.qun and tim.qun, mark "tmpmark".
FileGroup StateFilesGroup(std::string_view gameFolder);
// At the start of a game: finishes or takes back what a killed run left of
// an install of the state files (CompletePendingGroup).
void CompletePendingStateFiles(Game& game);
// A new game's empty state files, in place (or replaced, as an append is).
// The turns behind it are gone: nothing is kept for UNDO.
void EmptyStateFiles(Game& game, std::string_view label);
// QUIT: both files go; the game ends, and nothing is kept for UNDO.
void RemoveStateFiles(Game& game, std::string_view label);

// For a host that keeps the running game (shell/kept_game.h): a state file's
// whole content as it is, or nullopt when it cannot be read or holds more
// than `most` bytes; nothing goes to the armed reaction, and nothing is kept
// for UNDO.
std::optional<FileContent> ReadStateFileContent(Game& game, StateFile file,
                                                std::size_t most = SIZE_MAX);
// The state files put back by a host before the run that goes on with them,
// from the working directory, in place: a file that was not there is
// removed, one left out stays as it is. 0 or the errno of the call that
// failed.
int PutStateFilesBack(FileSystem& files, std::string_view gameFolder,
                      const StateFileContents& contents);

}  // namespace korqun
