#include "gamefiles/state_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/line_reader.h"
#include "files/paths.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"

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

// Names beyond this many others' (a flood of colliding folders) are not
// looked at.
constexpr int kMostNames = 100;
// A record longer than any path is no record of one.
constexpr std::size_t kLongestRecord = 64 * 1024;
constexpr std::string_view kRecordTemporary = "tmprecord";

template <typename Hash>
std::string NameWithHash(std::string_view realPath, Hash hash, int digits) {
  for (unsigned char byte : realPath) hash.Add(byte);
  std::string_view name = realPath.substr(realPath.rfind('/') + 1);
  if (name.empty()) name = "game";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%0*llx", digits, static_cast<unsigned long long>(hash.value));
  return std::string(name.substr(0, kLongestName)) + "-" + hex;
}

struct Fnv1a32 {
  std::uint32_t value = 2166136261u;
  void Add(unsigned char byte) { value = (value ^ byte) * 16777619u; }
};
struct Fnv1a64 {
  std::uint64_t value = 14695981039346656037ull;
  void Add(unsigned char byte) { value = (value ^ byte) * 1099511628211ull; }
};

std::string RecordOf(const std::string& realPath) {
  return realPath + "\n";
}

// The record of the held state folder `folder`: 0 with `record` set, ENOENT
// when there is none, or an errno value. A record too long to be one is read
// no further: what it holds then names no game.
int ReadRecord(FileSystem& files, int folder, std::string& record) {
  int handle = -1;
  if (int error = files.Open(folder, std::string(kGameFolderRecord), Access::kRead, handle)) {
    return error;
  }
  record.clear();
  const int error = LineReader(files, handle).ReadRaw(record, kLongestRecord);
  files.Close(handle);
  return error == EFBIG ? 0 : error;
}

// Records `realPath` in the held state folder: written under a temporary
// name and renamed, so that the record is whole or not there.
int WriteRecord(FileSystem& files, int folder, const std::string& realPath) {
  const std::string temporary(kRecordTemporary);
  int error = files.Remove(folder, temporary);
  if (error != 0 && error != ENOENT) return error;
  int handle = -1;
  if ((error = files.Open(folder, temporary, Access::kCreate, handle)) != 0) return error;
  error = files.Write(handle, RecordOf(realPath));
  if (error == 0) error = files.Sync(handle);
  int closed = files.Close(handle);
  if (error == 0) error = closed;
  if (error == 0) error = files.Rename(folder, temporary, std::string(kGameFolderRecord));
  if (error == 0) error = files.SyncFolder(folder, "");
  if (error != 0) files.Remove(folder, temporary);
  return error;
}

// A state folder in korqun/ that the search found: its name, whether it is
// there, and whether it holds a record yet.
struct Candidate {
  std::string name;
  bool exists = false;
  bool recorded = false;
};

// Looks at the folder `name` of korqun/: whether it is the game's (its
// record names `realPath`, or it has none). ENOENT when there is none.
int LookAt(FileSystem& files, int korqun, const std::string& name, const std::string& realPath,
           bool& ours, bool& recorded) {
  FolderHold held(files);
  if (int error = files.OpenFolderIn(korqun, name, held.folder)) return error;
  std::string record;
  int error = ReadRecord(files, held.folder, record);
  if (error != 0 && error != ENOENT) return error;
  recorded = error == 0;
  ours = !recorded || record == RecordOf(realPath);
  return 0;
}

// Finds the game's state folder in the held korqun/ folder (`korqun` -1
// when there is no such folder yet: the first name is free). 0 or an errno
// value with `failed` the name of the folder looked at.
int Search(FileSystem& files, int korqun, const std::string& realPath, Candidate& found,
           std::string& failed) {
  const std::string base = StateFolderName(realPath);
  found = {base, false, false};
  if (korqun < 0) return 0;
  std::string free;
  for (int n = 1; n <= kMostNames && free.empty(); ++n) {
    std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    bool ours = false;
    bool recorded = false;
    failed = name;
    int error = LookAt(files, korqun, name, realPath, ours, recorded);
    if (error == ENOENT) {
      free = std::move(name);
    } else if (error != 0) {
      return error;
    } else if (ours) {
      found = {std::move(name), true, recorded};
      return 0;
    }
  }
  if (free.empty()) return EEXIST;
  // A folder of an earlier version, whose saved games are the player's.
  const std::string former = FormerStateFolderName(realPath);
  bool ours = false;
  bool recorded = false;
  failed = former;
  int error = LookAt(files, korqun, former, realPath, ours, recorded);
  if (error != 0 && error != ENOENT) return error;
  found = error == 0 && ours ? Candidate{former, true, recorded} : Candidate{free, false, false};
  return 0;
}

}  // namespace

std::string StateFolderName(std::string_view realPath) {
  return NameWithHash(realPath, Fnv1a64{}, 16);
}

std::string FormerStateFolderName(std::string_view realPath) {
  return NameWithHash(realPath, Fnv1a32{}, 8);
}

int LookUpStateFolder(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                      FoundStateFolder& found) {
  const std::string korqunPath = JoinedPath(stateHome, "korqun");
  FolderHold korqun(files);
  int error = files.OpenFolder(korqunPath, korqun.folder);
  if (error != 0 && error != ENOENT && error != ENOTDIR) return error;
  Candidate candidate;
  std::string failed;
  if ((error = Search(files, korqun.folder, realPath, candidate, failed)) != 0) return error;
  found = {JoinedPath(korqunPath, candidate.name), candidate.exists};
  return 0;
}

namespace {

// Holds the game's state folder, with korqun/ above it, as HoldStateFolder
// does, making what is missing but its SAVES folder.
int HoldRecordedFolder(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                       FolderHold& korqun, FolderHold& state, HeldStateFolder& held) {
  const std::string korqunPath = JoinedPath(stateHome, "korqun");
  held = {-1, JoinedPath(korqunPath, StateFolderName(realPath)), {}};
  FolderHold home(files);
  if (int error = HoldStateHome(files, stateHome, home, held.failed)) return error;
  held.failed = korqunPath;
  if (int error = HoldOwnFolder(files, home.folder, "korqun", korqun)) return error;
  Candidate candidate;
  std::string name;
  if (int error = Search(files, korqun.folder, realPath, candidate, name)) {
    held.failed = JoinedPath(korqunPath, name);
    return error;
  }
  held.path = JoinedPath(korqunPath, candidate.name);
  held.failed = held.path;
  if (int error = HoldOwnFolder(files, korqun.folder, candidate.name, state)) return error;
  if (!candidate.recorded) {
    // A folder made just now, one whose making a killed run cut short, or
    // an earlier version's: the record says whose it is from now on.
    if (int error = WriteRecord(files, state.folder, realPath)) {
      held.failed = JoinedPath(held.path, kGameFolderRecord);
      return error;
    }
  }
  held.failed.clear();
  return 0;
}

// The last step of a path: a state folder's name in korqun/.
std::string_view LastStep(std::string_view path) {
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

int HoldStateFolder(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                    HeldStateFolder& held) {
  FolderHold korqun(files);
  FolderHold state(files);
  if (int error = HoldRecordedFolder(files, stateHome, realPath, korqun, state, held)) {
    return error;
  }
  // A game folder's SAVES folder is the author's to make; a state folder's is ours.
  int error = files.MakeFolder(state.folder, "SAVES");
  if (error != 0 && error != EEXIST) {
    held.failed = JoinedPath(held.path, "SAVES");
    return error;
  }
  held.folder = state.Take();
  return 0;
}

int LookUpPlayerFolderOf(FileSystem& files, const std::string& stateHome,
                         const std::string& realPath, const std::string& within,
                         FoundStateFolder& found) {
  if (int error = LookUpStateFolder(files, stateHome, realPath, found)) return error;
  if (within.empty()) return 0;
  const std::string path =
      JoinedPath(JoinedPath(JoinedPath(stateHome, "korqun"), within), LastStep(found.path));
  FolderHold held(files);
  const int error = files.OpenFolder(path, held.folder);
  if (error != 0 && error != ENOENT && error != ENOTDIR) return error;
  found = {path, error == 0};
  return 0;
}

int HoldPlayerFolderOf(FileSystem& files, const std::string& stateHome, const std::string& realPath,
                       const std::string& within, int& folder, std::string& path) {
  folder = -1;
  FolderHold korqun(files);
  FolderHold state(files);
  HeldStateFolder held;
  if (int error = HoldRecordedFolder(files, stateHome, realPath, korqun, state, held)) {
    path = held.failed;
    return error;
  }
  path = held.path;
  if (within.empty()) {
    folder = state.Take();
    return 0;
  }
  const std::string name(LastStep(held.path));
  path = JoinedPath(JoinedPath(stateHome, "korqun"), within);
  FolderHold inner(files);
  if (int error = HoldOwnFolder(files, korqun.folder, within, inner)) return error;
  path = JoinedPath(path, name);
  FolderHold player(files);
  if (int error = HoldOwnFolder(files, inner.folder, name, player)) return error;
  folder = player.Take();
  return 0;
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
                   const std::vector<std::string>& installedFolders, StatePlace& place) {
  place = {};
  FileSystem::FolderAccess access;
  if (int error = files.InspectFolder(gameFolder, access)) return error;
  if (!access.writable || !installedFolders.empty()) {
    if (int error = files.RealPath(gamePath, place.realPath)) return error;
  }
  place.installed = IsInstalledGame(files, place.realPath, installedFolders);
  place.inStateFolder = place.installed || !access.writable;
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
  problem.error = FindStatePlace(files, gameFolder, gamePath, game.installedFolders, place);
  if (problem.error != 0) return false;
  if (place.inStateFolder && game.stateHome.empty() && place.installed) {
    problem = {ENOENT, {}, {}};
    return false;
  }
  if (!place.inStateFolder || game.stateHome.empty()) {
    game.stateSettled = true;
    return true;
  }
  HeldStateFolder held;
  if ((problem.error = HoldStateFolder(files, game.stateHome, place.realPath, held)) != 0) {
    problem.failed = held.failed;
    problem.stateFolder = held.path;
    return false;
  }
  problem = {};
  files.CloseFolder(game.heldFolder);
  game.heldFolder = held.folder;
  game.stateFolder = held.path;
  game.stateSettled = true;
  return true;
}

}  // namespace korqun
