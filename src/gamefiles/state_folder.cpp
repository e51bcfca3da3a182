#include "gamefiles/state_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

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

int FindStateFolder(FileSystem& files, int gameFolder, const std::string& gamePath,
                    const std::string& stateHome, std::string& where) {
  where.clear();
  if (stateHome.empty()) return 0;
  FileSystem::FolderAccess access;
  if (int error = files.InspectFolder(gameFolder, access)) return error;
  if (access.writable) return 0;
  std::string real;
  if (int error = files.RealPath(gamePath, real)) return error;
  where = Joined(Joined(stateHome, "korqun"), StateFolderName(real));
  return 0;
}

int SettleStateFolder(Game& game, std::string& failed) {
  if (game.stateSettled) return 0;
  FileSystem& files = game.files;
  const std::string gamePath = GameFolderPath(game.state.gameFolder);
  failed = gamePath;
  int gameFolder = -1;
  if (int error = HoldGameFolder(game, gameFolder)) return error;
  std::string where;
  if (int error = FindStateFolder(files, gameFolder, gamePath, game.stateHome, where)) {
    return error;
  }
  if (where.empty()) {
    game.stateSettled = true;
    return 0;
  }
  FolderHold home(files);
  if (int error = HoldStateHome(files, game.stateHome, home, failed)) return error;
  FolderHold korqun(files);
  failed = Joined(game.stateHome, "korqun");
  if (int error = HoldOwnFolder(files, home.folder, "korqun", korqun)) return error;
  FolderHold state(files);
  failed = where;
  if (int error = HoldOwnFolder(files, korqun.folder, where.substr(where.rfind('/') + 1), state)) {
    return error;
  }
  // A game folder's SAVES folder is the author's to make; a state folder's is ours.
  int error = files.MakeFolder(state.folder, "SAVES");
  if (error != 0 && error != EEXIST) {
    failed = Joined(where, "SAVES");
    return error;
  }
  files.CloseFolder(game.heldFolder);
  game.heldFolder = state.Take();
  game.stateFolder = where;
  game.stateSettled = true;
  return 0;
}

int HoldPlayerFolderOf(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                       const std::string& within, int& folder, std::string& path) {
  folder = -1;
  FolderHold home(files);
  if (int error = HoldStateHome(files, stateHome, home, path)) return error;
  path = Joined(stateHome, "korqun");
  FolderHold parent(files);
  if (int error = HoldOwnFolder(files, home.folder, "korqun", parent)) return error;
  if (!within.empty()) {
    path = Joined(path, within);
    FolderHold inner(files);
    if (int error = HoldOwnFolder(files, parent.folder, within, inner)) return error;
    files.CloseFolder(parent.Take());
    parent.folder = inner.Take();
  }
  const std::string name = StateFolderName(realPath);
  path = Joined(path, name);
  FolderHold held(files);
  if (int error = HoldOwnFolder(files, parent.folder, name, held)) return error;
  folder = held.Take();
  return 0;
}

}  // namespace korqun
