#include "support/memory_file_system.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korqun {
namespace {

// Path steps joined by "/", without "." and empty steps; ".." takes one back.
std::string Normalise(std::string_view path) {
  std::vector<std::string_view> steps;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step.empty() || step == ".") continue;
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

std::string FolderOf(const std::string& normal) {
  std::size_t slash = normal.rfind('/');
  return slash == std::string::npos ? std::string() : normal.substr(0, slash);
}

bool Unusable(const std::string& path) {
  return path.empty() || path.find('\0') != std::string::npos;
}

}  // namespace

std::string_view FileCallName(FileCall call) {
  switch (call) {
    case FileCall::kOpen:
      return "open";
    case FileCall::kRead:
      return "read";
    case FileCall::kRewind:
      return "rewind";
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
    case FileCall::kSyncFolder:
      return "sync folder";
  }
  return "?";
}

MemoryFileSystem::MemoryFileSystem() {
  folders_.insert("");
}

void MemoryFileSystem::AddFolder(std::string_view path) {
  for (std::string folder = Normalise(path); !folder.empty(); folder = FolderOf(folder)) {
    folders_.insert(folder);
  }
}

void MemoryFileSystem::AddFile(std::string_view path, std::string content) {
  std::string normal = Normalise(path);
  AddFolder(FolderOf(normal));
  files_[normal] = std::make_shared<std::string>(std::move(content));
}

void MemoryFileSystem::AddTree(const std::filesystem::path& from, std::string_view to) {
  AddFolder(to);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    std::string rel =
        std::string(to) + "/" + entry.path().lexically_relative(from).generic_string();
    if (entry.is_directory()) {
      AddFolder(rel);
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      AddFile(rel, content.str());
    }
  }
}

void MemoryFileSystem::Erase(std::string_view path) {
  files_.erase(Normalise(path));
}

bool MemoryFileSystem::HasFolder(std::string_view path) const {
  return folders_.count(Normalise(path)) != 0;
}

std::optional<std::string> MemoryFileSystem::File(std::string_view path) const {
  auto it = files_.find(Normalise(path));
  if (it == files_.end()) return std::nullopt;
  return *it->second;
}

std::map<std::string, std::string> MemoryFileSystem::FilesIn(std::string_view folder) const {
  std::string prefix = Normalise(folder);
  if (!prefix.empty()) prefix += '/';
  std::map<std::string, std::string> found;
  for (const auto& [path, data] : files_) {
    if (path.starts_with(prefix)) found[path.substr(prefix.size())] = *data;
  }
  return found;
}

void MemoryFileSystem::SetFault(Fault fault) {
  fault_ = std::move(fault);
  qualifying_ = 0;
  injected_.reset();
}

int MemoryFileSystem::Begin(FileCall call, const std::string& path, const std::string& from) {
  ++counts_[static_cast<std::size_t>(call)];
  if (before_) before_(call, path);
  calls_.push_back({call, path, from, 0, false});
  if (!fault_ || injected_ || fault_->call != call) return 0;
  if (fault_->onlyInWindow && !windowOpen_) return 0;
  if (fault_->paths && !fault_->paths(path)) return 0;
  if (++qualifying_ != fault_->nth) return 0;
  calls_.back().injected = true;
  calls_.back().result = fault_->error;
  injected_ = calls_.back();
  return fault_->error;
}

int MemoryFileSystem::Finish(int result) {
  calls_.back().result = result;
  if (after_) after_(calls_.back());
  return result;
}

MemoryFileSystem::Handle* MemoryFileSystem::Find(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

const std::string& MemoryFileSystem::PathOf(int handle) const {
  static const std::string kNone;
  auto it = handles_.find(handle);
  return it == handles_.end() ? kNone : it->second.path;
}

int MemoryFileSystem::CheckFolderOf(const std::string& normal) const {
  std::string folder = FolderOf(normal);
  if (folders_.count(folder) != 0) return 0;
  for (; !folder.empty(); folder = FolderOf(folder)) {
    if (files_.count(folder) != 0) return ENOTDIR;
  }
  return ENOENT;
}

int MemoryFileSystem::Open(const std::string& path, Access access, int& handle) {
  if (int error = Begin(FileCall::kOpen, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  const std::string normal = Normalise(path);
  if (folders_.count(normal) != 0) return Finish(EISDIR);
  if (int error = CheckFolderOf(normal)) return Finish(error);
  auto it = files_.find(normal);
  if (it == files_.end()) {
    if (access == Access::kRead) return Finish(ENOENT);
    it = files_.emplace(normal, std::make_shared<std::string>()).first;
  } else if (access == Access::kWrite) {
    // Emptied in place: a handle already open on the file sees it emptied too.
    it->second->clear();
  }
  handle = nextHandle_++;
  handles_[handle] = {it->second, path, access, 0};
  return Finish(0);
}

bool MemoryFileSystem::SizeAtOpen(int handle, std::uint64_t& size) {
  Handle* open = Find(handle);
  if (!sizeAtOpen_ || open == nullptr || open->access != Access::kRead) return false;
  size = open->data->size();
  return true;
}

int MemoryFileSystem::Read(int handle, char* buffer, std::size_t size, std::size_t& got) {
  if (int error = Begin(FileCall::kRead, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr || open->access != Access::kRead) return Finish(EBADF);
  const std::string& data = *open->data;
  got = std::min({size, chunk_, data.size() - std::min(open->pos, data.size())});
  data.copy(buffer, got, open->pos);
  open->pos += got;
  return Finish(0);
}

int MemoryFileSystem::Rewind(int handle) {
  if (int error = Begin(FileCall::kRewind, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr) return Finish(EBADF);
  open->pos = 0;
  return Finish(0);
}

int MemoryFileSystem::Write(int handle, std::string_view data) {
  if (int error = Begin(FileCall::kWrite, PathOf(handle))) return Finish(error);
  Handle* open = Find(handle);
  if (open == nullptr || open->access == Access::kRead) return Finish(EBADF);
  std::string& file = *open->data;
  if (open->access == Access::kAppend) open->pos = file.size();
  file.resize(std::max(file.size(), open->pos + data.size()));
  file.replace(open->pos, data.size(), data);
  open->pos += data.size();
  return Finish(0);
}

int MemoryFileSystem::Sync(int handle) {
  if (int error = Begin(FileCall::kSync, PathOf(handle))) return Finish(error);
  return Finish(Find(handle) == nullptr ? EBADF : 0);
}

int MemoryFileSystem::Close(int handle) {
  // The handle is gone even when the close reports a failure, as on Linux.
  int error = Begin(FileCall::kClose, PathOf(handle));
  int result = handles_.erase(handle) == 1 ? 0 : EBADF;
  return Finish(error != 0 ? error : result);
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int error = Begin(FileCall::kRename, to, from)) return Finish(error);
  if (Unusable(from) || Unusable(to)) return Finish(EINVAL);
  const std::string source = Normalise(from);
  const std::string target = Normalise(to);
  if (int error = CheckFolderOf(source)) return Finish(error);
  auto it = files_.find(source);
  if (it == files_.end()) return Finish(folders_.count(source) != 0 ? EISDIR : ENOENT);
  if (int error = CheckFolderOf(target)) return Finish(error);
  if (folders_.count(target) != 0) return Finish(EISDIR);
  std::shared_ptr<std::string> data = it->second;
  files_.erase(it);
  files_[target] = std::move(data);
  return Finish(0);
}

int MemoryFileSystem::Remove(const std::string& path) {
  if (int error = Begin(FileCall::kRemove, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  const std::string normal = Normalise(path);
  if (folders_.count(normal) != 0) return Finish(EISDIR);
  if (int error = CheckFolderOf(normal)) return Finish(error);
  return Finish(files_.erase(normal) == 1 ? 0 : ENOENT);
}

int MemoryFileSystem::SyncFolder(const std::string& path) {
  if (int error = Begin(FileCall::kSyncFolder, path)) return Finish(error);
  if (Unusable(path)) return Finish(EINVAL);
  const std::string normal = Normalise(path);
  if (folders_.count(normal) != 0) return Finish(0);
  return Finish(files_.count(normal) != 0 ? ENOTDIR : ENOENT);
}

}  // namespace korqun
