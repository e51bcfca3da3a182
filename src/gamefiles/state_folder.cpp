#include "gamefiles/state_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/paths.h"

namespace korqun {
namespace {

// A folder name stays well within the 255 bytes a file system allows.
constexpr std::size_t kLongestName = 200;

// A held folder, closed when it goes out of scope unless it is taken.
class FolderHold {
 public:
  explicit FolderHold(FileSystem& files) : files_(files) {}
  ~FolderHold() {
    if (folder >= 0) files_.CloseFolder(folder);
  }
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
  int Take() {
    int taken = folder;
    folder = -1;
    return taken;
  }
  int folder = -1;

 private:
  FileSystem& files_;
};

// Holds STATE_HOME, making it and the folders above it that are missing, from
// the top down.
int HoldStateHome(FileSystem& files, const std::string& home, FolderHold& hold,
                  std::string& failed) {
  failed = home;
  int error = files.OpenFolder(home, hold.folder);
  if (error != ENOENT) return error;
  for (std::size_t slash = home.find('/', 1);; slash = home.find('/', slash + 1)) {
    std::string step = home.substr(0, slash);
    int made = files.MakeFolder(kWorkingFolder, step);
    if (made != 0 && made != EEXIST) {
      failed = step;
      return made;
    }
    if (slash == std::string::npos) break;
  }
  return files.OpenFolder(home, hold.folder);
}

// Holds the folder `name` of `parent`, made when it is missing. It must be
// no link and the user's alone (EPERM otherwise): what is written there is
// for no one else to change.
int HoldOwnFolder(FileSystem& files, int parent, const std::string& name, FolderHold& hold) {
  int error = files.OpenFolderIn(parent, name, hold.folder);
  if (error == ENOENT) {
    error = files.MakeFolder(parent, name);
    if (error == 0 || error == EEXIST) error = files.OpenFolderIn(parent, name, hold.folder);
  }
  if (error != 0) return error;
  FileSystem::FolderAccess access;
  error = files.InspectFolder(hold.folder, access);
  return error == 0 && !access.own ? EPERM : error;
}

std::string Joined(std::string folder, std::string_view name) {
  if (!folder.ends_with('/')) folder += '/';
  folder.append(name);
  return folder;
}

}  // namespace

std::string StateFolderName(std::string_view realPath) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char byte : realPath) {
    hash ^= byte;
    hash *= 16777619u;
  }
  std::string_view name = realPath.substr(realPath.rfind('/') + 1);
  if (name.empty()) name = "game";
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return std::string(name.substr(0, kLongestName)) + "-" + digits;
}

bool IsInstalledGame(FileSystem& files, const std::string& realPath,
                     const std::vector<std::string>& installedFolders) {
  for (const std::string& folder : installedFolders) {
    std::string real;
    if (files.RealPath(folder, real) != 0) continue;
    if (realPath == real || realPath.starts_with(real.ends_with('/') ? real : real + '/')) {
      return true;
    }
  }
  return false;
}

int FindStatePlace(FileSystem& files, int gameFolder, const std::string& gamePath,
                   const std::string& stateHome, const std::vector<std::string>& installedFolders,
                   StatePlace& place) {
  place = {};
  FileSystem::FolderAccess access;
  if (int error = files.InspectFolder(gameFolder, access)) return error;
  std::string real;
  if (!access.writable || !installedFolders.empty()) {
    if (int error = files.RealPath(gamePath, real)) return error;
  }
  place.installed = IsInstalledGame(files, real, installedFolders);
  place.inStateFolder = place.installed || !access.writable;
  if (place.inStateFolder && !stateHome.empty()) {
    place.stateFolder = Joined(Joined(stateHome, "korqun"), StateFolderName(real));
  }
  return 0;
}

std::string StateFolderProblem::Reason() const {
  if (stateFolder.empty() && failed.empty()) {
    return "an installed game keeps its state in a state folder, and there is no folder for "
           "state folders";
  }
  std::string reason = "the state folder cannot be made: ";
  if (failed != stateFolder) reason += failed + ": ";
  return reason + std::strerror(error);
}

bool SettleStateFolder(Game& game, StateFolderProblem& problem) {
  if (game.stateSettled) return true;
  FileSystem& files = game.files;
  const std::string gamePath = GameFolderPath(game.state.gameFolder);
  problem = {0, gamePath, {}};
  int gameFolder = -1;
  if ((problem.error = HoldGameFolder(game, gameFolder)) != 0) return false;
  StatePlace place;
  problem.error =
      FindStatePlace(files, gameFolder, gamePath, game.stateHome, game.installedFolders, place);
  if (problem.error != 0) return false;
  if (place.installed && place.stateFolder.empty()) {
    problem = {ENOENT, {}, {}};
    return false;
  }
  if (place.stateFolder.empty()) {
    game.stateSettled = true;
    return true;
  }
  const std::string& where = place.stateFolder;
  problem.stateFolder = where;
  FolderHold home(files);
  if ((problem.error = HoldStateHome(files, game.stateHome, home, problem.failed)) != 0) {
    return false;
  }
  FolderHold korqun(files);
  problem.failed = Joined(game.stateHome, "korqun");
  if ((problem.error = HoldOwnFolder(files, home.folder, "korqun", korqun)) != 0) return false;
  FolderHold state(files);
  problem.failed = where;
  problem.error = HoldOwnFolder(files, korqun.folder, where.substr(where.rfind('/') + 1), state);
  if (problem.error != 0) return false;
  // A game folder's SAVES folder is the author's to make; a state folder's is ours.
  problem.error = files.MakeFolder(state.folder, "SAVES");
  if (problem.error != 0 && problem.error != EEXIST) {
    problem.failed = Joined(where, "SAVES");
    return false;
  }
  problem = {};
  files.CloseFolder(game.heldFolder);
  game.heldFolder = state.Take();
  game.stateFolder = where;
  game.stateSettled = true;
  return true;
}

}  // namespace korqun
