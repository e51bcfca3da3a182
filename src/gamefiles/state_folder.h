// Where a game keeps what the interpreter writes for it: the state files,
// their temporaries, the commit marks, the SAVES folder and the folder lock.
// A game folder this user may write keeps them itself, exactly as ever. One
// that cannot be written (read-only media, a system folder, a folder shared
// read-only between users), and every installed game, whoever plays it,
// gets a state folder of the user's own:
// STATE_HOME/korqun/NAME-HASH, NAME the game folder's name and HASH eight hex
// digits of a hash of its real path, so that two games of one name never
// share one. The game's own files are still read from the game folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/file_system.h"

namespace korqun {

struct Game;

// "NAME-HASH" for the game folder at `realPath` (absolute, no links): its last
// step, and the FNV-1a hash (32 bits) of the whole path in lower-case hex.
std::string StateFolderName(std::string_view realPath);

// Whether the game folder at `realPath` lies in one of `installedFolders`
// (the folder itself or anything below it; folders that cannot be found
// hold nothing).
bool IsInstalledGame(FileSystem& files, const std::string& realPath,
                     const std::vector<std::string>& installedFolders);

// Where the game folder `gamePath` (from the working directory, held open as
// `gameFolder`) keeps its state: in a state folder when it is installed (in
// one of `installedFolders`) or this user may not write it, else in itself.
// `stateFolder` is the state folder's path under `stateHome`, which need not
// exist yet; empty when it is the game folder itself or `stateHome` is
// empty (no state folders: the state stays in the game folder, unless the
// game is installed). 0, or an errno value when the game folder cannot be
// looked at.
struct StatePlace {
  bool installed = false;
  bool inStateFolder = false;
  std::string stateFolder;
};
int FindStatePlace(FileSystem& files, int gameFolder, const std::string& gamePath,
                   const std::string& stateHome, const std::vector<std::string>& installedFolders,
                   StatePlace& place);

// What kept a game from its state folder: the errno value, and the path
// whose call failed; `stateFolder` is the state folder concerned, empty
// when the failure was the game folder's.
struct StateFolderProblem {
  int error = 0;
  std::string failed;
  std::string stateFolder;
  // What standard error says of it: the step that failed and why.
  std::string Reason() const;
};

// Decides, once per run when a game is loaded, where the game's state goes;
// for a state folder, makes what is missing of it (with its SAVES folder)
// and holds it in the game folder's place (Game::heldFolder). Every folder
// it makes is the user's alone (mode 0700); STATE_HOME is taken as it is
// (links followed, missing folders made), but neither korqun/ nor NAME-HASH/
// may be a link or a folder others may write in. An installed game with no
// STATE_HOME has nowhere to go (ENOENT). false with `problem` set when the
// game cannot be played so.
bool SettleStateFolder(Game& game, StateFolderProblem& problem);

}  // namespace korqun
