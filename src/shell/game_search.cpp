/*
 * Turns environment variables into search folders, and finds games, their state folders and
 * near-miss names in them. ProcessEnvironment takes a snapshot of the variables, and the other
 * functions work from the Environment they are handed, so a caller can supply its own.
 * InstalledGameFolders fixes the search order that PlaceOfGame, the game listing and the not-found
 * message all follow. File system failures mostly shorten a result; StateFoldersOf alone returns
 * them as error codes.
 */
#include "shell/game_search.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "files/file_system.h"
#include "files/line_reader.h"
#include "files/paths.h"
#include "gamefiles/load_game.h"
#include "gamefiles/state_folder.h"

namespace korqun {
namespace {

// A variable set to the empty string counts as unset, so callers fall back to their defaults for
// it too.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool IsAbsolute(const std::optional<std::string>& path) {
  return path && path->starts_with('/');
}

// The title of the game whose descriptor is at `path`: its second script
// line, read by the interpreter's own line rules; nothing when the file is no
// game descriptor.
std::optional<std::string> TitleOf(FileSystem& files, const std::string& path) {
  int handle = -1;
  if (files.Open(path, Access::kRead, handle) != 0) return std::nullopt;
  std::optional<std::string> title;
  {
    // The inner block ends the reader's life before the handle it reads from is closed.
    LineReader reader(files, handle);
    auto next = [&reader]() -> std::optional<std::string> {
      std::string_view line;
      while (reader.NextLine(line)) {
        if (!IsCommentLine(line)) return std::string(line);
      }
      return std::nullopt;
    };
    // Comment lines are skipped before the header and between header and title alike: "# a note",
    // "[KORQUN]", "Here" gives "Here". A header with nothing after it still marks a game, with an
    // empty title; a file that cannot be read yields no header and so no game.
    if (next() == kGameHeader) title = next().value_or("");
  }
  files.Close(handle);
  return title;
}

}  // namespace

Environment ProcessEnvironment() {
  Environment environment{Variable("HOME"), Variable("XDG_STATE_HOME"), Variable("XDG_DATA_HOME"),
                          Variable("XDG_DATA_DIRS")};
  if (!environment.home) {
    // The password entry belongs to the C library and may be overwritten by a later lookup; the
    // assignment copies the path out of it.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
      environment.home = user->pw_dir;
    }
  }
  return environment;
}

std::string StateHome(const Environment& environment) {
  if (IsAbsolute(environment.stateHome)) return *environment.stateHome;
  if (IsAbsolute(environment.home)) return JoinedPath(*environment.home, ".local/state");
  return {};
}

std::vector<std::string> InstalledGameFolders(const Environment& environment) {
  std::vector<std::string> folders;
  // A relative data home is treated like a missing one and falls through to the home folder, so at
  // most one per-user folder is listed, ahead of the shared ones.
  if (IsAbsolute(environment.dataHome)) {
    folders.push_back(JoinedPath(*environment.dataHome, "korqun/games"));
  } else if (IsAbsolute(environment.home)) {
    folders.push_back(JoinedPath(*environment.home, ".local/share/korqun/games"));
  }
  std::string_view dirs = environment.dataDirs ? std::string_view(*environment.dataDirs)
                                               : std::string_view("/usr/local/share:/usr/share");
  // Takes one colon-separated part per turn; without a colon the rest is the last part. "a:/b::c"
  // yields only /b/games/korqun, as "a", the empty part and "c" do not start with a slash. The
  // defaults do not come back when every part is dropped.
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (dir.starts_with('/')) folders.push_back(JoinedPath(dir, "games/korqun"));
  }
  return folders;
}

bool IsPlainGameName(std::string_view name) {
  constexpr std::string_view kBlanks = " \t";
  // The explicit length 3 keeps the NUL byte in the set of refused characters; a plain literal
  // would end before it. The empty check must stay first, since front() and back() need a
  // character.
  return !name.empty() && name.find_first_of(std::string_view("/,\0", 3)) == std::string::npos &&
         name.front() != '"' && kBlanks.find(name.front()) == std::string_view::npos &&
         kBlanks.find(name.back()) == std::string_view::npos;
}

bool IsFolder(FileSystem& files, const std::string& path) {
  bool folder = false;
  return files.IsFolder(path, folder) == 0 && folder;
}

std::optional<std::string> FindInstalledGame(FileSystem& files,
                                             const std::vector<std::string>& folders,
                                             std::string_view name) {
  for (const std::string& folder : folders) {
    if (IsFolder(files, JoinedPath(folder, name))) return folder;
  }
  return std::nullopt;
}

std::vector<FoundGame> FindGames(FileSystem& files, const std::vector<std::string>& folders) {
  std::vector<FoundGame> games;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::string shownFolder = folder;
    // Only "." is shown by its real path; other folders are shown as given. Listing and opening
    // still use `folder` itself.
    if (folder == "." && files.RealPath(folder, shownFolder) != 0) continue;
    std::vector<FileSystem::FolderEntry> entries;
    if (files.ListFolder(folder, entries) != 0) continue;
    std::vector<std::string> names;
    for (FileSystem::FolderEntry& entry : entries) {
      if (entry.folder) names.push_back(std::move(entry.name));
    }
    // Sorting makes the result independent of the order in which the file system lists entries.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = JoinedPath(folder, name);
      std::optional<std::string> title = TitleOf(files, JoinedPath(path, "int.qun"));
      std::string real;
      // The real path is recorded only for folders with a title, and the first way to reach a game
      // wins: with a link "beacon" in an earlier folder than its target "lighthouse", the game is
      // listed as "beacon".
      if (!title || files.RealPath(path, real) != 0 || !seen.insert(real).second) continue;
      games.push_back({name, std::move(*title), JoinedPath(shownFolder, name)});
    }
  }
  return games;
}

GamePath PlaceOfGame(FileSystem& files, const std::string& game,
                     const std::optional<GamePath>& split, const Environment& environment) {
  if (split) return *split;
  // A folder of that name in the working directory hides an installed game. A name found nowhere
  // is returned unchanged with no folder to change into.
  if (IsPlainGameName(game) && !IsFolder(files, game)) {
    if (std::optional<std::string> folder =
            FindInstalledGame(files, InstalledGameFolders(environment), game)) {
      return {*folder, game};
    }
  }
  return {"", game};
}

std::vector<FoundGame> GamesHereAndInstalled(FileSystem& files, const Environment& environment) {
  std::vector<std::string> folders{"."};
  for (std::string& folder : InstalledGameFolders(environment)) {
    folders.push_back(std::move(folder));
  }
  return FindGames(files, folders);
}

// Whether the folder at `path` holds a SAVES folder with a saved game in it.
bool HoldsSavedGames(FileSystem& files, const std::string& path) {
  std::vector<FileSystem::FolderEntry> entries;
  if (files.ListFolder(JoinedPath(path, "SAVES"), entries) != 0) return false;
  return std::any_of(entries.begin(), entries.end(), [](const FileSystem::FolderEntry& entry) {
    return !entry.folder && entry.name.ends_with(".sav");
  });
}

int StateFoldersOf(FileSystem& files, const std::string& path, const Environment& environment,
                   std::vector<std::string>& where) {
  where.clear();
  int folder = -1;
  if (int error = files.OpenFolder(path, folder)) return error;
  StatePlace place;
  int error = FindStatePlace(files, folder, path, InstalledGameFolders(environment), place);
  // Closed before `error` is looked at, so the handle is released on failure as well.
  files.CloseFolder(folder);
  std::string real;
  if (error == 0) error = files.RealPath(path, real);
  if (error != 0) return error;
  const std::string stateHome = StateHome(environment);
  FoundStateFolder found;
  if (!stateHome.empty()) {
    if (int failed = LookUpStateFolder(files, stateHome, real, found)) return failed;
  }
  // Without a state home there is no path to offer, so the game folder is listed even if the state
  // was placed elsewhere. The first entry is added without checking for saves, the second only
  // when it holds some.
  if (place.inStateFolder && !stateHome.empty()) {
    where.push_back(found.path);
    if (HoldsSavedGames(files, real)) where.push_back(real);
  } else {
    where.push_back(real);
    if (found.exists && HoldsSavedGames(files, found.path)) where.push_back(found.path);
  }
  return 0;
}

std::vector<std::string> GameNotFoundLines(FileSystem& files, const std::string& name,
                                           bool installedSearched, const Environment& environment) {
  if (!IsPlainGameName(name) || IsFolder(files, name)) return {};
  std::vector<std::string> lines;
  std::vector<std::string> names;
  for (FoundGame& game : GamesHereAndInstalled(files, environment)) {
    names.push_back(std::move(game.name));
  }
  if (std::vector<std::string> near = NearNames(name, names); !near.empty()) {
    lines.push_back(DidYouMean(name, near));
  }
  if (installedSearched) {
    // The wording depends on whether a suggestion was already added, because that line has named
    // the missing game.
    std::string searched =
        lines.empty() ? "no game folder \"" + name + "\" here or installed; folders searched: "
                      : "folders searched: ";
    std::string here = ".";
    files.RealPath(here, here);
    searched += here;
    for (const std::string& folder : InstalledGameFolders(environment)) searched += ", " + folder;
    lines.push_back(std::move(searched));
  }
  return lines;
}

// Each cell holds the fewest edits turning the first i bytes of `from` into the first j bytes of
// `to`. Swapped neighbours are not edited again, so "ca" to "abc" costs 3.
std::size_t EditDistance(std::string_view from, std::string_view to) {
  // Three rows of the table: two back for a swap of neighbours.
  std::vector<std::size_t> before(to.size() + 1), last(to.size() + 1), row(to.size() + 1);
  for (std::size_t j = 0; j <= to.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (from[i - 1] != to[j - 1])});
      // For "ab" to "ba" the three basic edits give 2 in the last cell; the swap takes before[0] +
      // 1 = 1. The i > 1 test also keeps `before` from being read until it holds a real row.
      if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows: `last` moves to `before`, the new row to `last`, and the oldest becomes
    // scratch space. The result is therefore read from `last`, which also covers an empty `from`.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[to.size()];
}

std::vector<std::string> NearNames(std::string_view name, const std::vector<std::string>& names) {
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string& candidate : names) {
    const std::size_t longer = std::max(name.size(), candidate.size());
    // Every missing or extra byte costs an edit, so a length difference above 2 rules the name out
    // without filling the table.
    if (longer - std::min(name.size(), candidate.size()) > 2) continue;
    std::size_t edits = EditDistance(name, candidate);
    bool listed = std::any_of(near.begin(), near.end(), [&candidate](const auto& found) {
      return found.second == candidate;
    });
    if (edits >= 1 && edits <= 2 && !listed) near.emplace_back(edits, candidate);
  }
  // Stable, so names equally far away keep the order in which they were found, the working
  // directory's first.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> result;
  for (auto& found : near) result.push_back(std::move(found.second));
  return result;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& near) {
  std::string line = "no game folder \"" + std::string(name) + "\" here; did you mean ";
  // `near` must not be empty, or the question would name nothing; GameNotFoundLines checks this.
  // Seven names are cut to five, and " or " then stands before the fifth, the last one shown.
  const std::size_t named = std::min(near.size(), kMostNearNames);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) line += i + 1 == named ? " or " : ", ";
    line += "\"" + near[i] + "\"";
  }
  line += "?";
  return line;
}

}  // namespace korqun
