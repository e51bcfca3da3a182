/*
 * Keeps a file system in memory as maps from normalised paths to contents, links and folders,
 * where the working folder and "/" are both the empty path. Set-up methods such as AddFile change
 * the maps directly, while the calls under test are bracketed by Begin, which records the call and
 * may fail it, and Finish, which stores its result. In between, a path is resolved through links
 * and checked against the maps before anything changes. Handles share ownership of a file's
 * content, so an open file survives a rename or removal of its name. Changes and syncs are also
 * passed on to the Note functions.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korqun {

// Path steps joined by "/", without "." and empty steps; ".." takes one back.
std::string MemoryFileSystem::Normalise(std::string_view path) {
  std::vector<std::string_view> steps;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    // A ".." with nothing before it to take back is kept, so "a/../../b" becomes "../b". The work
    // is on the text alone: links are not looked up, which ResolveFromWorking does.
    if (step == ".." && !steps.empty() && steps.back() != "..") {
      steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  std::string normal;
  for (std::string_view step : steps) {
    if (!normal.empty()) normal += '/';
    normal.append(step);
  }
  return normal;
}

// A top-level name lies in the empty path, and the empty path is its own folder, so a loop that
// climbs with this must stop when it gets there.
std::string MemoryFileSystem::FolderOf(const std::string& normal) {
  std::size_t slash = normal.rfind('/');
  return slash == std::string::npos ? std::string() : normal.substr(0, slash);
}

namespace {

bool Unusable(const std::string& path) {
  return path.empty() || path.find('\0') != std::string::npos;
}

// No slash is put before a top-level step, because the map keys have none.
std::string Join(const std::string& folder, std::string_view step) {
  return folder.empty() ? std::string(step) : folder + "/" + std::string(step);
}

// The steps of a path, without empty and "." steps.
std::vector<std::string> StepsOf(std::string_view path) {
  // ".." stays in the list: what it takes back is known only once the links before it have been
  // followed.
  std::vector<std::string> steps;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!step.empty() && step != ".") steps.emplace_back(step);
  }
  return steps;
}

constexpr int kMostLinks = 40;  // as Linux: more on one path is a loop

}  // namespace

std::string_view FileCallName(FileCall call) {
  switch (call) {
    case FileCall::kOpen:
      return "open";
    case FileCall::kRead:
      return "read";
    case FileCall::kWrite:
      return "write";
    case FileCall::kSync:
      return "sync";
    case FileCall::kClose:
      return "close";
    case FileCall::kRename:
      return "rename";
    case FileCall::kRemove:
      return "remove";
    case FileCall::kRemoveFolder:
      return "remove folder";
    case FileCall::kSyncFolder:
      return "sync folder";
    case FileCall::kOpenFolder:
      return "open folder";
    case FileCall::kLockFolder:
      return "lock folder";
    case FileCall::kCloseFolder:
      return "close folder";
    case FileCall::kMakeFolder:
      return "make folder";
    case FileCall::kInspectFolder:
      return "inspect folder";
    case FileCall::kRealPath:
      return "real path";
    case FileCall::kListFolder:
      return "list folder";
    case FileCall::kIsFolder:
      return "is folder";
  }
  return "?";
}

// The root must exist from the start. CheckFolderOf looks it up for each top-level name, and
// without it "a.txt" could not be created.
MemoryFileSystem::MemoryFileSystem() {
  folders_.insert("");
  disk_.folders.insert("");
}

void MemoryFileSystem::AddFolder(std::string_view path) {
  // Climbs to the root so that the parents exist too: "g/SAVES" adds "g/SAVES" and then "g".
  for (std::string folder = Normalise(path); !folder.empty(); folder = FolderOf(folder)) {
    folders_.insert(folder);
    OnTheDisk(folder);
  }
}

void MemoryFileSystem::AddFile(std::string_view path, std::string content) {
  std::string normal = Normalise(path);
  AddFolder(FolderOf(normal));
  // A new string replaces the old one instead of being copied into it, so handles and hard links
  // that share the old content keep it.
  files_[normal] = std::make_shared<std::string>(std::move(content));
  OnTheDisk(normal);
}

void MemoryFileSystem::AddLink(std::string_view path, std::string target) {
  std::string normal = Normalise(path);
  AddFolder(FolderOf(normal));
  // The target is stored as written and looked up at each use, so it may be missing, or lead back
  // to the link.
  links_[normal] = std::move(target);
  OnTheDisk(normal);
}

void MemoryFileSystem::AddHardLink(std::string_view existing, std::string_view path) {
  std::string normal = Normalise(path);
  AddFolder(FolderOf(normal));
  // Both names share one string, so a write through either shows under both and NamesOf counts
  // two. The existing file must be there, or at() throws.
  files_[normal] = files_.at(Normalise(existing));
  OnTheDisk(normal);
}

// The order in which the disk lists entries does not matter, since AddFile and AddFolder make
// missing parents. Folders are added for themselves so that empty ones are kept.
void MemoryFileSystem::AddTree(const std::filesystem::path& from, std::string_view to) {
  AddFolder(to);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    std::string rel =
        std::string(to) + "/" + entry.path().lexically_relative(from).generic_string();
    if (entry.is_directory()) {
      AddFolder(rel);
    } else if (entry.is_regular_file()) {
      // Binary mode keeps the CR LF line ends as they are on disk.
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      AddFile(rel, content.str());
    }
  }
}

// A name that is not there is ignored, and folders are left in place.
void MemoryFileSystem::Erase(std::string_view path) {
  files_.erase(Normalise(path));
  links_.erase(Normalise(path));
  OnTheDisk(Normalise(path));
}

bool MemoryFileSystem::HasLink(std::string_view path) const {
  return links_.count(Normalise(path)) != 0;
}

bool MemoryFileSystem::HasFolder(std::string_view path) const {
  return folders_.count(Normalise(path)) != 0;
}

// Gives a copy of the content, and nullopt for a missing file, so that it can be told from an
// empty one. Links are not followed.
std::optional<std::string> MemoryFileSystem::File(std::string_view path) const {
  auto it = files_.find(Normalise(path));
  if (it == files_.end()) return std::nullopt;
  return *it->second;
}

std::map<std::string, std::string> MemoryFileSystem::FilesIn(std::string_view folder) const {
  std::string prefix = Normalise(folder);
  // The slash keeps "g" from also matching "game/x". The root has no prefix and so matches each
  // file.
  if (!prefix.empty()) prefix += '/';
  std::map<std::string, std::string> found;
  for (const auto& [path, data] : files_) {
    if (path.starts_with(prefix)) found[path.substr(prefix.size())] = *data;
  }
  return found;
}

void MemoryFileSystem::SetFault(Fault fault) {
  // The record of the last injected failure goes with the old faults, so a test that asks
  // afterwards hears only about the new one. AddFault leaves both as they are.
  faults_.clear();
  injected_.reset();
  AddFault(std::move(fault));
}

void MemoryFileSystem::AddFault(Fault fault) {
  faults_.push_back({std::move(fault)});
}

// Returns the error the call must fail with, or 0 to let it go on. Faults are tried in the order
// they were added, and the first that fires ends the search, so later ones do not count this call.
int MemoryFileSystem::Begin(FileCall call, const std::string& path, const std::string& from) {
  ++counts_[static_cast<std::size_t>(call)];
  // The hook runs before the faults are looked at, so a window it opens already covers this call.
  // The record is added after it, so calls_.back() is this call even if the hook made calls of its
  // own.
  if (before_) before_(call, path);
  calls_.push_back({call, path, from, 0, false});
  for (ArmedFault& armed : faults_) {
    const Fault& fault = armed.fault;
    if ((armed.fired && !fault.lasting) || fault.call != call) continue;
    if (fault.onlyInWindow && !windowOpen_) continue;
    if (fault.paths && !fault.paths(path)) continue;
    // With nth 2, the first matching call raises the count to 1 and passes, and the second reaches
    // 2 and fails. The count never falls, so a lasting fault goes on failing matching calls from
    // there.
    if (++armed.qualifying < fault.nth) continue;
    armed.fired = true;
    calls_.back().injected = true;
    calls_.back().result = fault.error;
    // Only the first failure is kept here; later ones are marked in their own records.
    if (!injected_) injected_ = calls_.back();
    return fault.error;
  }
  return 0;
}

// Writes to the newest record, so no other call may begin between a Begin and its Finish. A method
// that returns another method's already finished result must not finish it again.
int MemoryFileSystem::Finish(int result) {
  calls_.back().result = result;
  if (after_) after_(calls_.back());
  return result;
}

MemoryFileSystem::Handle* MemoryFileSystem::Find(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

// An unknown handle gives an empty path instead of failing, so that Begin can record the call
// before EBADF is returned.
const std::string& MemoryFileSystem::PathOf(int handle) const {
  static const std::string kNone;
  auto it = handles_.find(handle);
  return it == handles_.end() ? kNone : it->second.path;
}

// The path as records and fault filters see it: with a folder opened as "./g", "SAVES/x" becomes
// "./g/SAVES/x". A folder number that is not held leaves the path as given.
std::string MemoryFileSystem::Shown(int folder, const std::string& path) const {
  auto it = heldFolders_.find(folder);
  return it == heldFolders_.end() ? path : it->second.path + "/" + path;
}

// Walks the path step by step and puts a link's target in place of the link. Whether the result
// exists is left to the caller. With followLast false, a link in last place is returned as itself.
int MemoryFileSystem::ResolveFromWorking(const std::string& path, bool followLast,
                                         std::string& normal) const {
  std::vector<std::string> resolved;
  std::vector<std::string> pending = StepsOf(path);
  // Reversed, so that the next step is at the back and a link's target can be put in front of the
  // rest. With a link "a" to "b/c", the path "a/x" leaves x, c, b and resolves to "b/c/x".
  std::reverse(pending.begin(), pending.end());
  int links = 0;
  while (!pending.empty()) {
    std::string step = std::move(pending.back());
    pending.pop_back();
    // Goes up from where the links led: with "a" linking to "b/c", "a/.." is "b".
    if (step == "..") {
      if (!resolved.empty() && resolved.back() != "..") {
        resolved.pop_back();
      } else {
        resolved.push_back(step);
      }
      continue;
    }
    std::string candidate;
    for (const std::string& done : resolved) candidate = Join(candidate, done);
    candidate = Join(candidate, step);
    auto link = links_.find(candidate);
    if (link == links_.end() || (pending.empty() && !followLast)) {
      resolved.push_back(std::move(step));
      continue;
    }
    // The limit also ends a link that leads to itself: the 41st link followed gives ELOOP.
    if (++links > kMostLinks) return ELOOP;
    // An absolute target starts again at the root. A relative one goes on from the folder that
    // holds the link, as the link's own step was never added.
    if (link->second.starts_with('/')) resolved.clear();
    std::vector<std::string> target = StepsOf(link->second);
    pending.insert(pending.end(), target.rbegin(), target.rend());
  }
  normal.clear();
  for (const std::string& step : resolved) normal = Join(normal, step);
  return 0;
}

// From the working folder, links are followed. Inside a held folder, ".." is refused and so is a
// link on the way, so the result cannot leave that folder. An empty path there names the held
// folder itself.
int MemoryFileSystem::Resolve(int folder, const std::string& path, bool followLast,
                              std::string& normal) const {
  if (path.find('\0') != std::string::npos) return EINVAL;
  if (folder == kWorkingFolder) {
    if (path.empty()) return EINVAL;
    return ResolveFromWorking(path, followLast, normal);
  }
  auto held = heldFolders_.find(folder);
  if (held == heldFolders_.end()) return EBADF;
  normal = held->second.real;
  const std::vector<std::string> steps = StepsOf(path);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == "..") return EINVAL;
    normal = Join(normal, steps[i]);
    const bool last = i + 1 == steps.size();
    // Here followLast does not follow: it makes a link in last place an error too. With false, the
    // caller gets the link's own path and decides.
    if (links_.count(normal) != 0 && (!last || followLast)) return ELOOP;
    // Only the folders on the way are checked; whether the last step exists is the caller's
    // question.
    if (!last && folders_.count(normal) == 0) return files_.count(normal) != 0 ? ENOTDIR : ENOENT;
  }
  return 0;
}

// Returns 0 when the containing folder exists. Otherwise it climbs to tell a file in the way from
// a missing folder: for "a/b/c" with a file "a" the answer is ENOTDIR, with no "a" at all ENOENT.
int MemoryFileSystem::CheckFolderOf(const std::string& normal) const {
  std::string folder = FolderOf(normal);
  if (folders_.count(folder) != 0) return 0;
  for (; !folder.empty(); folder = FolderOf(folder)) {
    if (files_.count(folder) != 0) return ENOTDIR;
  }
  return ENOENT;
}

// Compares the shared pointers, not the text, so two files that merely read the same are not
// counted together.
int MemoryFileSystem::NamesOf(const std::shared_ptr<std::string>& data) const {
  int names = 0;
  for (const auto& [path, file] : files_) names += file == data ? 1 : 0;
  return names;
}

// A read-only folder covers itself and all below it, and an empty entry covers everything. Folders
// in unwritable_ are not looked at, so writes there still go through.
int MemoryFileSystem::CheckWritable(const std::string& normal) const {
  for (const std::string& folder : readOnly_) {
    if (folder.empty() || normal == folder || normal.starts_with(folder + "/")) return EROFS;
  }
  return 0;
}

// Finishes the call itself, so OpenFolder and OpenFolderIn return its result as it is. The number
// is set only on success, and comes from the same counter as file handles.
int MemoryFileSystem::HoldFolder(const std::string& path, const std::string& normal, int& folder) {
  if (folders_.count(normal) == 0) {
    if (files_.count(normal) != 0) return Finish(ENOTDIR);
    // CheckFolderOf returns 0 when the parent exists, which here still means that the folder is
    // missing, so anything but ENOTDIR becomes ENOENT.
    return Finish(CheckFolderOf(normal) == ENOTDIR ? ENOTDIR : ENOENT);
  }
  folder = nextHandle_++;
  heldFolders_[folder] = {path, normal};
  return Finish(0);
}

int MemoryFileSystem::OpenFolder(const std::string& path, int& folder) {
  if (int error = Begin(FileCall::kOpenFolder, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = ResolveFromWorking(path, true, normal)) return Finish(error);
  return HoldFolder(path, normal, folder);
}

int MemoryFileSystem::OpenFolderIn(int folder, const std::string& path, int& opened) {
  const std::string shown = Shown(folder, path);
  if (int error = Begin(FileCall::kOpenFolder, shown)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  // A link in last place is followed only from the working folder. Inside a held folder it comes
  // back as itself and is refused by the next check.
  if (int error = Resolve(folder, path, folder == kWorkingFolder, normal)) return Finish(error);
  if (links_.count(normal) != 0) return Finish(ELOOP);
  return HoldFolder(shown, normal, opened);
}

int MemoryFileSystem::MakeFolder(int folder, const std::string& path) {
  if (int error = Begin(FileCall::kMakeFolder, Shown(folder, path))) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = Resolve(folder, path, false, normal)) return Finish(error);
  // A link takes the name even when its target is missing. This comes before the read-only check,
  // so a folder that is already there gives EEXIST and not EROFS.
  if (folders_.count(normal) != 0 || files_.count(normal) != 0 || links_.count(normal) != 0) {
    return Finish(EEXIST);
  }
  if (int error = CheckFolderOf(normal)) return Finish(error);
  if (int error = CheckWritable(normal)) return Finish(error);
  folders_.insert(normal);
  NoteEntries(FileCall::kMakeFolder, calls_.back().path, {EntryNow(normal)});
  return Finish(0);
}

int MemoryFileSystem::InspectFolder(int folder, FolderAccess& access) {
  if (int error = Begin(FileCall::kInspectFolder, Shown(folder, ""))) return Finish(error);
  auto held = heldFolders_.find(folder);
  if (held == heldFolders_.end()) return Finish(EBADF);
  // unwritable_ and foreign_ are matched against this exact folder, not those below it, whereas a
  // read-only folder also counts for the ones inside.
  access.writable =
      CheckWritable(held->second.real) == 0 && unwritable_.count(held->second.real) == 0;
  access.own = foreign_.count(held->second.real) == 0;
  return Finish(0);
}

int MemoryFileSystem::RealPath(const std::string& path, std::string& real) {
  if (int error = Begin(FileCall::kRealPath, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = ResolveFromWorking(path, true, normal)) return Finish(error);
  // Resolving does not check that anything is there, so that is done here. "./vault" gives
  // "/vault" and "." gives "/".
  if (folders_.count(normal) == 0 && files_.count(normal) == 0) return Finish(ENOENT);
  real = "/" + normal;
  return Finish(0);
}

int MemoryFileSystem::IsFolder(const std::string& path, bool& isFolder) {
  if (int error = Begin(FileCall::kIsFolder, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = ResolveFromWorking(path, true, normal)) return Finish(error);
  isFolder = folders_.count(normal) != 0;
  // A file is a successful answer of false; only a path with nothing there is an error.
  if (!isFolder && files_.count(normal) == 0) {
    return Finish(CheckFolderOf(normal) == ENOTDIR ? ENOTDIR : ENOENT);
  }
  return Finish(0);
}

int MemoryFileSystem::ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  if (int error = Begin(FileCall::kListFolder, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = ResolveFromWorking(path, true, normal)) return Finish(error);
  if (folders_.count(normal) == 0) {
    return Finish(files_.count(normal) != 0 || links_.count(normal) != 0 ? ENOTDIR : ENOENT);
  }
  // Cleared only now, so a call that fails leaves the caller's list as it was.
  entries.clear();
  auto inside = [&normal](const std::string& entry) {
    // Takes direct children only. The root counts as its own folder, so the empty entry must be
    // left out of its listing.
    return FolderOf(entry) == normal && !entry.empty();
  };
  for (const std::string& folder : folders_) {
    if (inside(folder)) entries.push_back({folder.substr(folder.rfind('/') + 1), true});
  }
  for (const auto& [file, data] : files_) {
    if (inside(file)) entries.push_back({file.substr(file.rfind('/') + 1), false});
  }
  for (const auto& [link, target] : links_) {
    if (!inside(link)) continue;
    std::string reached;
    // A link is listed as a folder when the path behind it ends at one; a missing target or a loop
    // makes it a plain entry.
    const bool folder =
        ResolveFromWorking(link, true, reached) == 0 && folders_.count(reached) != 0;
    entries.push_back({link.substr(link.rfind('/') + 1), folder});
  }
  return Finish(0);
}

int MemoryFileSystem::CloseFolder(int folder) {
  // An injected error does not return here: the folder and its lock are given up even when the
  // close reports a failure.
  int error = Begin(FileCall::kCloseFolder, Shown(folder, ""));
  auto held = heldFolders_.find(folder);
  if (held == heldFolders_.end()) return Finish(error != 0 ? error : EBADF);
  auto lock = locks_.find(held->second.real);
  // Another handle on the same folder may own the lock, and closing this one must not release it.
  if (lock != locks_.end() && lock->second == folder) locks_.erase(lock);
  heldFolders_.erase(held);
  return Finish(error);
}

int MemoryFileSystem::LockFolder(int folder) {
  if (int error = Begin(FileCall::kLockFolder, Shown(folder, ""))) return Finish(error);
  auto held = heldFolders_.find(folder);
  if (held == heldFolders_.end()) return Finish(EBADF);
  // Keyed by the real path, so handles opened by different routes compete for one lock. emplace
  // leaves an existing owner in place; the owner may lock again, another handle gets EWOULDBLOCK.
  auto [lock, added] = locks_.emplace(held->second.real, folder);
  return Finish(added || lock->second == folder ? 0 : EWOULDBLOCK);
}

int MemoryFileSystem::Open(int folder, const std::string& path, Access access, int& handle) {
  if (int error = Begin(FileCall::kOpen, Shown(folder, path))) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  const bool held = folder != kWorkingFolder;
  // Writes never follow a link, reads inside a held folder neither.
  const bool follow = !held && access == Access::kRead;
  std::string normal;
  if (int error = Resolve(folder, path, follow, normal)) return Finish(error);
  if (folders_.count(normal) != 0) return Finish(access == Access::kCreate ? EEXIST : EISDIR);
  if (int error = CheckFolderOf(normal)) return Finish(error);
  if (access != Access::kRead) {
    if (int error = CheckWritable(normal)) return Finish(error);
  }
  if (links_.count(normal) != 0) {
    // Only a link that was not followed gets this far: one being written to, or one inside a held
    // folder.
    if (access == Access::kCreate) return Finish(EEXIST);
    return Finish(held ? ELOOP : EACCES);
  }
  auto it = files_.find(normal);
  if (it == files_.end()) {
    if (access == Access::kRead) return Finish(ENOENT);
    // kWrite, kAppend and kCreate all make a missing file; only a read needs it to exist.
    it = files_.emplace(normal, std::make_shared<std::string>()).first;
    NoteEntries(FileCall::kOpen, calls_.back().path, {EntryNow(normal)});
  } else if (access == Access::kCreate) {
    return Finish(EEXIST);
  } else if (held && access != Access::kRead && NamesOf(it->second) > 1) {
    // Writing would also change the file under its other name, which may lie outside the held
    // folder. This must be decided before the file is emptied below.
    return Finish(EMLINK);
  } else if (access == Access::kWrite) {
    // Emptied in place: a handle already open on the file sees it emptied too.
    if (!it->second->empty()) NoteWrite(it->second, calls_.back().path, true, 0, {});
    it->second->clear();
  }
  handle = nextHandle_++;
  handles_[handle] = {it->second, Shown(folder, path), access, 0};
  return Finish(0);
}

bool MemoryFileSystem::SizeAtOpen(int handle, std::uint64_t& size) {
  Handle* open = Find(handle);
  // Makes no record and cannot be failed by a fault. False tells the caller that no size is known,
  // also for a handle not open for reading.
  if (!sizeAtOpen_ || open == nullptr || open->access != Access::kRead) return false;
  size = open->data->size();
  return true;
}

int MemoryFileSystem::Read(int handle, char* buffer, std::size_t size, std::size_t& got) {
  // A read at the handle's place, which then moves on past what was read.
  Handle* open = Find(handle);
  // An unknown handle is passed on with place 0, so that ReadAt records the call and returns
  // EBADF.
  const int error = ReadAt(handle, open != nullptr ? open->pos : 0, buffer, size, got);
  // Success means that the handle was found, so open is not null here.
  if (error == 0) open->pos += got;
  return error;
}

int MemoryFileSystem::ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                             std::size_t& got) {
  if (int error = Begin(FileCall::kRead, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr || open->access != Access::kRead) return Finish(EBADF);
  const std::string& data = *open->data;
  // An offset at or past the end reads nothing and succeeds, which is how the end of the file
  // shows. Comparing before the cast keeps a large offset from being cut short.
  const std::size_t from = offset < data.size() ? static_cast<std::size_t>(offset) : data.size();
  // chunk_ forces short reads, so callers must read on until they get 0: with a chunk of 7, a file
  // of 10 bytes comes as 7, 3 and 0.
  got = std::min({size, chunk_, data.size() - from});
  data.copy(buffer, got, from);
  return Finish(0);
}

int MemoryFileSystem::Write(int handle, std::string_view data) {
  if (int error = Begin(FileCall::kWrite, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr || open->access == Access::kRead) return Finish(EBADF);
  std::string& file = *open->data;
  // Set at each write, so an append lands at the end even after another handle has changed the
  // length.
  if (open->access == Access::kAppend) open->pos = file.size();
  NoteWrite(open->data, open->path, false, open->pos, data);
  // Grows the file but never shortens it: "XYZ" at place 4 of "abcdef" gives "abcdXYZ". If another
  // handle emptied the file meanwhile, the gap before the place is filled with zero bytes.
  file.resize(std::max(file.size(), open->pos + data.size()));
  file.replace(open->pos, data.size(), data);
  open->pos += data.size();
  return Finish(0);
}

int MemoryFileSystem::Sync(int handle) {
  if (int error = Begin(FileCall::kSync, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr) return Finish(EBADF);
  // Applies to the content, not to its name; names are covered by SyncFolder.
  NoteSynced(open->data);
  return Finish(0);
}

int MemoryFileSystem::Close(int handle) {
  // The handle is gone even when the close reports a failure, as on Linux.
  int error = Begin(FileCall::kClose, PathOf(handle));
  int result = handles_.erase(handle) == 1 ? 0 : EBADF;
  return Finish(error != 0 ? error : result);
}

int MemoryFileSystem::Rename(int folder, const std::string& from, const std::string& to) {
  // Recorded under the new name, with the old one beside it, so a fault's path filter is asked
  // about the target.
  if (int error = Begin(FileCall::kRename, Shown(folder, to), Shown(folder, from))) {
    return Finish(error);
  }
  if (Unusable(from) || Unusable(to)) return Finish(EINVAL);
  std::string source;
  std::string target;
  // The last step is not followed, so renaming a link moves the link and not the file it leads to.
  if (int error = Resolve(folder, from, false, source)) return Finish(error);
  if (int error = CheckFolderOf(source)) return Finish(error);
  const bool isLink = links_.count(source) != 0;
  auto it = files_.find(source);
  if (it == files_.end() && !isLink) return Finish(folders_.count(source) != 0 ? EISDIR : ENOENT);
  if (int error = Resolve(folder, to, false, target)) return Finish(error);
  if (int error = CheckFolderOf(target)) return Finish(error);
  if (folders_.count(target) != 0) return Finish(EISDIR);
  if (int error = CheckWritable(source)) return Finish(error);
  if (int error = CheckWritable(target)) return Finish(error);
  // Must come before the target is erased, or a file renamed to itself would be lost.
  if (source == target) return Finish(0);
  // Taken while the source is still in the maps. The loss of the old name and the gain of the new
  // one are noted together, as one change.
  EntryChange moved = EntryNow(source);
  moved.path = target;
  NoteEntries(FileCall::kRename, calls_.back().path, {{source, {}}, std::move(moved)});
  // The name now holds what was moved, a file or a link.
  files_.erase(target);
  links_.erase(target);
  if (isLink) {
    links_[target] = std::move(links_[source]);
    links_.erase(source);
  } else {
    // Holds the content while its old entry is erased. Erasing the target earlier did not disturb
    // the iterator, because the two names differ.
    std::shared_ptr<std::string> data = it->second;
    files_.erase(it);
    files_[target] = std::move(data);
  }
  return Finish(0);
}

int MemoryFileSystem::Remove(int folder, const std::string& path) {
  if (int error = Begin(FileCall::kRemove, Shown(folder, path))) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = Resolve(folder, path, false, normal)) return Finish(error);
  if (folders_.count(normal) != 0) return Finish(EISDIR);
  if (int error = CheckFolderOf(normal)) return Finish(error);
  if (int error = CheckWritable(normal)) return Finish(error);
  // Removes the link itself, never its target. Content stays alive for open handles and for other
  // hard links.
  if (links_.erase(normal) == 0 && files_.erase(normal) == 0) return Finish(ENOENT);
  NoteEntries(FileCall::kRemove, calls_.back().path, {{normal, {}}});
  return Finish(0);
}

int MemoryFileSystem::RemoveFolder(int folder, const std::string& path) {
  if (int error = Begin(FileCall::kRemoveFolder, Shown(folder, path))) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  if (StepsOf(path).empty()) return Finish(EBUSY);  // the folder itself
  std::string normal;
  if (int error = Resolve(folder, path, false, normal)) return Finish(error);
  if (folders_.count(normal) == 0) {
    if (files_.count(normal) != 0 || links_.count(normal) != 0) return Finish(ENOTDIR);
    return Finish(CheckFolderOf(normal) == ENOTDIR ? ENOTDIR : ENOENT);
  }
  const std::string inside = normal + "/";
  auto holds = [&inside](const auto& entries) {
    // Keys are sorted, so the first one not below "g/" shows whether anything lies inside "g":
    // names such as "g-old/x" sort before it and "ga" after all that starts with "g/".
    auto next = entries.lower_bound(inside);
    return next != entries.end() && next->first.starts_with(inside);
  };
  const auto folderBelow = folders_.lower_bound(inside);
  if (holds(files_) || holds(links_) ||
      (folderBelow != folders_.end() && folderBelow->starts_with(inside))) {
    return Finish(ENOTEMPTY);
  }
  folders_.erase(normal);
  NoteEntries(FileCall::kRemoveFolder, calls_.back().path, {{normal, {}}});
  return Finish(0);
}

int MemoryFileSystem::SyncFolder(int folder, const std::string& path) {
  if (int error = Begin(FileCall::kSyncFolder, Shown(folder, path))) return Finish(error);
  // An empty path is accepted inside a held folder, where it means that folder itself.
  if (folder == kWorkingFolder && Unusable(path)) return Finish(EINVAL);
  std::string normal;
  if (int error = Resolve(folder, path, folder == kWorkingFolder, normal)) return Finish(error);
  if (links_.count(normal) != 0) return Finish(ELOOP);
  if (folders_.count(normal) == 0) return Finish(files_.count(normal) != 0 ? ENOTDIR : ENOENT);
  NoteFolderSynced(normal);
  return Finish(0);
}

}  // namespace korqun
