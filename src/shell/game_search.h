// Where games and their state are found outside the working directory: the
// installed games folders and the state home, both from the environment (the
// XDG base directory variables), and the games a folder holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "shell/command_line.h"

namespace korqun {

// The variables the places are taken from; nullopt where one is not set.
struct Environment {
  std::optional<std::string> home;
  std::optional<std::string> stateHome;  // XDG_STATE_HOME
  std::optional<std::string> dataHome;   // XDG_DATA_HOME
  std::optional<std::string> dataDirs;   // XDG_DATA_DIRS
};
// This process's: HOME, or the user's home folder when it is not set.
Environment ProcessEnvironment();

// The folder under which state folders are made: $XDG_STATE_HOME, or
// $HOME/.local/state when it is not set (or not an absolute path); "" when
// neither is known.
std::string StateHome(const Environment& environment);

// The installed games folders, in the order they are searched:
// $XDG_DATA_HOME/korqun/games ($HOME/.local/share/korqun/games), then
// games/korqun under each folder of $XDG_DATA_DIRS (/usr/local/share and
// /usr/share). Paths that are not absolute are passed over.
std::vector<std::string> InstalledGameFolders(const Environment& environment);

// Whether a name is looked for among the installed games: a plain folder
// name that the start prompt takes as it stands (no "/", no comma, no
// leading quote, no blanks or tabs at either end).
bool IsPlainGameName(std::string_view name);

// Whether `path` names a folder (a failing look finds none).
bool IsFolder(FileSystem& files, const std::string& path);

// The first of `folders` that holds a folder `name`.
std::optional<std::string> FindInstalledGame(FileSystem& files,
                                             const std::vector<std::string>& folders,
                                             std::string_view name);

struct FoundGame {
  std::string name;   // the game folder's name
  std::string title;  // line 2 of its descriptor
  std::string path;   // the game folder
};
// The games in `folders`, in their order and by name within each: every
// folder there whose int.qun begins with the descriptor's header. A folder
// reached twice (by a link, or named twice) is listed once. "." stands for
// the working directory, shown by its absolute path. A folder or a game that
// cannot be looked at is passed over.
std::vector<FoundGame> FindGames(FileSystem& files, const std::vector<std::string>& folders);

// Where a GAME of the command line is played: the folder to change into
// ("" for none) and the game folder's name there. A GAME with a "/" lies in
// its folder (`split`, its parts); a plain name that is no folder here is
// looked for among the installed games.
GamePath PlaceOfGame(FileSystem& files, const std::string& game,
                     const std::optional<GamePath>& split, const Environment& environment);

// The games of the working directory, then the installed ones (--list).
std::vector<FoundGame> GamesHereAndInstalled(FileSystem& files, const Environment& environment);

// The folders that hold the state files and saved games of the game folder
// at `path`: first the one SAVE writes to, the game folder itself (its real
// path) when this user may write it and it is no installed game, else its
// state folder under the state home, which need not exist yet; then the
// other of the two when saved games lie there too, which LOAD also finds.
// 0 or an errno value.
int StateFoldersOf(FileSystem& files, const std::string& path, const Environment& environment,
                   std::vector<std::string>& where);

// What standard error says of a game folder `name` that was not found, for a
// plain name that is no folder here: the DidYouMean line for the games found
// one or two edits from it, when there are any; then, when the name was
// looked for among the installed games too (`installedSearched`), the
// folders searched, the working directory first:
//   no game folder "NAME" here or installed; folders searched: /w, /a, /b
// (after a DidYouMean line, "folders searched: /w, /a, /b"). Nothing when
// there is none of these: the file and its reason say it then.
std::vector<std::string> GameNotFoundLines(FileSystem& files, const std::string& name,
                                           bool installedSearched, const Environment& environment);

// Edits (a byte added, removed or changed, two neighbours swapped) that
// turn one name into the other.
std::size_t EditDistance(std::string_view from, std::string_view to);
// The names one or two edits from `name` (not `name` itself), nearest first,
// each once.
std::vector<std::string> NearNames(std::string_view name, const std::vector<std::string>& names);
// `no game folder "NAME" here; did you mean "A"?`, the names joined by ", "
// and a last " or ": the first kMostNearNames of them.
inline constexpr std::size_t kMostNearNames = 5;
std::string DidYouMean(std::string_view name, const std::vector<std::string>& near);

}  // namespace korqun
