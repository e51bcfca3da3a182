// Where a game keeps what the interpreter writes for it: the state files,
// their temporaries, the commit marks, the SAVES folder and the folder lock.
// A game folder this user may write keeps them itself, exactly as ever. One
// that cannot be written (read-only media, a system folder, a folder shared
// read-only between users) gets a state folder of the user's own:
// STATE_HOME/korqun/NAME-HASH, NAME the game folder's name and HASH eight hex
// digits of a hash of its real path, so that two games of one name never
// share one. The game's own files are still read from the game folder.
#pragma once

#include <string>
#include <string_view>

#include "gamefiles/file_system.h"

namespace korqun {

struct Game;

// "NAME-HASH" for the game folder at `realPath` (absolute, no links): its last
// step, and the FNV-1a hash (32 bits) of the whole path in lower-case hex.
std::string StateFolderName(std::string_view realPath);

// Where the game folder `gamePath` (from the working directory, held open as
// `gameFolder`) keeps its state: 0 with `where` empty when it is the game
// folder itself, which this user may write (or when `stateHome` is empty: no
// state folders); else 0 with `where` the state folder's path under
// `stateHome`, which need not exist yet. An errno value when the game folder
// cannot be looked at.
int FindStateFolder(FileSystem& files, int gameFolder, const std::string& gamePath,
                    const std::string& stateHome, std::string& where);

// Decides, once per run when a game is loaded, where the game's state goes;
// for a state folder, makes what is missing of it (with its SAVES folder)
// and holds it in the game folder's place (Game::heldFolder). Every folder
// it makes is the user's alone (mode 0700); STATE_HOME is taken as it is
// (links followed, missing folders made), but neither korqun/ nor NAME-HASH/
// may be a link or a folder others may write in. 0, or an errno value with
// `failed` the path concerned.
int SettleStateFolder(Game& game, std::string& failed);

// Holds the folder that the player's programs keep things of a game in,
// beside its state, whether or not the game folder may be written:
// STATE_HOME/korqun/NAME-HASH (`within` empty) or
// STATE_HOME/korqun/`within`/NAME-HASH, named as FindStateFolder names the
// state folder of the game folder at `realPath`, and made where it is
// missing, with the folders above it, as SettleStateFolder makes them (no
// SAVES folder). 0 with `folder` held and `path` its path, or an errno
// value with `path` the path concerned.
int HoldPlayerFolderOf(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                       const std::string& within, int& folder, std::string& path);

}  // namespace korqun
