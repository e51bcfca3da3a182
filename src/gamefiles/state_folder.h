// Where a game keeps what the interpreter writes for it: the state files,
// their temporaries, the commit marks, the SAVES folder and the folder lock.
// A game folder this user may write keeps them itself, exactly as ever. One
// that cannot be written (read-only media, a system folder, a folder shared
// read-only between users), and every installed game, whoever plays it,
// gets a state folder of the user's own: STATE_HOME/korqun/NAME-HASH, NAME
// the game folder's name and HASH 16 hex digits of a hash of its real path.
// The state folder records that path (kGameFolderRecord), so that one whose
// record names another game is never used: the next free name is taken
// (NAME-HASH-2, NAME-HASH-3, ...). The game's own files are still read from
// the game folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace korqun {

struct Game;

// "NAME-HASH" for the game folder at `realPath` (absolute, no links): its last
// step, and the FNV-1a hash (64 bits) of the whole path in lower-case hex.
std::string StateFolderName(std::string_view realPath);
// The name earlier versions gave it, with a 32-bit hash (8 hex digits). Such
// a folder, which holds no record, is still used for the game whose name it
// has (the record is then written into it), so that its saved games load.
std::string FormerStateFolderName(std::string_view realPath);

// The file of a state folder that holds its game folder's real path and a
// line end.
inline constexpr std::string_view kGameFolderRecord = "game-folder";

// The state folder of the game folder at `realPath` under `stateHome`, as
// it stands; nothing is made or changed. `path` is where it is, or where it
// would be made (`exists` false). The first of NAME-HASH, NAME-HASH-2, ...
// whose record names `realPath` or that has no record, else the former
// name's folder when it has no record or names `realPath`, else the first
// free name. 0 or an errno value.
struct FoundStateFolder {
  std::string path;
  bool exists = false;
};
int LookUpStateFolder(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                      FoundStateFolder& found);

// Holds that state folder, making what is missing of STATE_HOME/korqun and
// of the state folder, with its SAVES folder and its record. Every folder it
// makes is the user's alone (mode 0700); STATE_HOME is taken as it is (links
// followed, missing folders made), but neither korqun/ nor the state folder
// may be a link or a folder others may write in (EPERM). 0 with `folder`
// held (the caller's to close), or an errno value with `failed` the path
// whose call failed; `path` is the state folder's either way.
struct HeldStateFolder {
  int folder = -1;
  std::string path;
  std::string failed;
};
int HoldStateFolder(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                    HeldStateFolder& held);

// Whether the game folder at `realPath` lies in one of `installedFolders`
// (the folder itself or anything below it; folders that cannot be found
// hold nothing).
bool IsInstalledGame(FileSystem& files, const std::string& realPath,
                     const std::vector<std::string>& installedFolders);

// Where the game folder `gamePath` (from the working directory, held open as
// `gameFolder`) keeps its state: in a state folder when it is installed (in
// one of `installedFolders`) or this user may not write it, else in itself.
// `realPath` is the game folder's real path, found when a state folder is
// needed or installed folders are given. 0, or an errno value when the game
// folder cannot be looked at.
struct StatePlace {
  bool installed = false;
  bool inStateFolder = false;
  std::string realPath;
};
int FindStatePlace(FileSystem& files, int gameFolder, const std::string& gamePath,
                   const std::vector<std::string>& installedFolders, StatePlace& place);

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
// for a state folder, holds it (HoldStateFolder) in the game folder's place
// (Game::heldFolder). Without STATE_HOME there are no state folders: the
// state stays in the game folder, except that an installed game has nowhere
// to go (ENOENT). false with `problem` set when the game cannot be played so.
bool SettleStateFolder(Game& game, StateFolderProblem& problem);

// The folders that the player's programs keep things of a game in, beside
// its state, whether or not the game folder may be written: the game's state
// folder itself (`within` empty), or STATE_HOME/korqun/`within`/NAME with
// NAME the state folder's name, so that the record of the state folder says
// whose it is too. `within` is a plain name that no state folder has.
//
// Where that folder is, or would be made; nothing is made or changed. 0 or
// an errno value.
int LookUpPlayerFolderOf(FileSystem& files, const std::string& stateHome,
                         const std::string& realPath, const std::string& within,
                         FoundStateFolder& found);
// Holds that folder, made where it is missing, with the folders above it
// and the state folder's record, as HoldStateFolder makes them (no SAVES
// folder). 0 with `folder` held (the caller's to close) and `path` its
// path, or an errno value with `path` the path whose call failed.
int HoldPlayerFolderOf(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                       const std::string& within, int& folder, std::string& path);

}  // namespace korqun
