#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "console/write_all.h"
#include "files/file_system.h"

namespace korqun {
namespace {

bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

// Whether a name in a folder is a symbolic link: an open that refuses to
// follow one reports a folder step that is a link as no folder.
bool IsLink(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Where a path's last step lies: the folder that holds it and its name there.
// A folder reached on the way is closed with the place.
class Place {
 public:
  Place() = default;
  ~Place() {
    if (owned_) ::close(parent_);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  // Walks `path` from `folder`. From the working directory the path is taken
  // as it is; from a held folder one step at a time, never through a link.
  int Walk(int folder, const std::string& path) {
    if (HoldsNul(path)) return EINVAL;
    if (folder == kWorkingFolder) {
      leaf_ = path;
      return path.empty() ? EINVAL : 0;
    }
    parent_ = folder;
    std::string_view rest = path;
    while (!rest.empty()) {
      std::size_t slash = rest.find('/');
      std::string_view step = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      if (step.empty() || step == ".") continue;
      if (step == "..") return EINVAL;
      // The step before this one is a folder on the way.
      if (!leaf_.empty()) {
        int next =
            ::openat(parent_, leaf_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return errno == ENOTDIR && IsLink(parent_, leaf_) ? ELOOP : errno;
        if (owned_) ::close(parent_);
        parent_ = next;
        owned_ = true;
      }
      leaf_.assign(step);
    }
    return 0;
  }

  // The last step of a path whose folder part is that of `other`'s path.
  int WalkBeside(const Place& other, const std::string& path) {
    parent_ = other.parent_;
    std::size_t slash = path.rfind('/');
    leaf_ = slash == std::string::npos ? path : path.substr(slash + 1);
    return leaf_.empty() || leaf_ == "." || leaf_ == ".." ? EINVAL : 0;
  }

  int parent() const { return parent_; }
  // Empty when the path names the held folder itself.
  const std::string& leaf() const { return leaf_; }

 private:
  int parent_ = AT_FDCWD;
  bool owned_ = false;
  std::string leaf_;
};

class PosixFileSystem final : public FileSystem {
 public:
  int OpenFolder(const std::string& path, int& folder) override {
    if (HoldsNul(path) || path.empty()) return EINVAL;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    folder = fd;
    return 0;
  }

  int CloseFolder(int folder) override {
    return ::close(folder) != 0 && errno != EINTR ? errno : 0;
  }

  int LockFolder(int folder) override {
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  int OpenFolderIn(int folder, const std::string& path, int& opened) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return EINVAL;
    const bool held = folder != kWorkingFolder;
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (held ? O_NOFOLLOW : 0);
    int fd = ::openat(place.parent(), place.leaf().c_str(), flags);
    if (fd < 0)
      return errno == ENOTDIR && held && IsLink(place.parent(), place.leaf()) ? ELOOP : errno;
    opened = fd;
    return 0;
  }

  int MakeFolder(int folder, const std::string& path) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return EEXIST;
    // mkdirat never follows a link in the last step: it is a name taken.
    return ::mkdirat(place.parent(), place.leaf().c_str(), 0700) != 0 ? errno : 0;
  }

  int InspectFolder(int folder, FolderAccess& access) override {
    struct stat info {};
    if (::fstat(folder, &info) != 0) return errno;
    // The real user's rights, a read-only file system and access lists included.
    access.writable = ::faccessat(folder, ".", W_OK | X_OK, 0) == 0;
    access.own = info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return 0;
  }

  int RealPath(const std::string& path, std::string& real) override {
    if (HoldsNul(path) || path.empty()) return EINVAL;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return errno;
    real = resolved;
    std::free(resolved);
    return 0;
  }

  int IsFolder(const std::string& path, bool& isFolder) override {
    if (HoldsNul(path) || path.empty()) return EINVAL;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    isFolder = S_ISDIR(info.st_mode);
    return 0;
  }

  int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    if (HoldsNul(path) || path.empty()) return EINVAL;
    DIR* listing = ::opendir(path.c_str());
    if (listing == nullptr) return errno;
    entries.clear();
    int error = 0;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) {
        error = errno;
        break;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool folder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat info {};
        folder = ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
      }
      entries.push_back({std::string(name), folder});
    }
    ::closedir(listing);
    return error;
  }

  int Open(int folder, const std::string& path, Access access, int& handle) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return EISDIR;
    const bool held = folder != kWorkingFolder;
    // Non-blocking, a FIFO in a game folder cannot hang the open: opening one
    // to read does not wait, and opening one to write fails at once.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (access) {
      case Access::kRead:
        flags |= O_RDONLY;
        break;
      case Access::kWrite:
        // Inside a held folder the file is emptied only once it is known to
        // have no other name.
        flags |= O_WRONLY | O_CREAT | (held ? 0 : O_TRUNC);
        break;
      case Access::kAppend:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
      case Access::kCreate:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    // Writes never follow a link, reads inside a held folder neither.
    if (held || access != Access::kRead) flags |= O_NOFOLLOW;
    int fd = ::openat(place.parent(), place.leaf().c_str(), flags, 0666);
    if (fd < 0) return !held && errno == ELOOP ? EACCES : errno;
    if (access == Access::kCreate || (access != Access::kRead && !held)) {
      handle = fd;
      return 0;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
      error = errno;
    } else if (!S_ISREG(info.st_mode)) {
      error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (access != Access::kRead && info.st_nlink > 1) {
      error = EMLINK;
    } else if (access == Access::kWrite && info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
      error = errno;
    }
    if (error != 0) {
      ::close(fd);
      return error;
    }
    if (access == Access::kRead) RememberSize(fd, static_cast<std::uint64_t>(info.st_size));
    // O_NONBLOCK stays set: it has no effect on a regular file.
    handle = fd;
    return 0;
  }

  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      ssize_t n = ::read(handle, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }

  int ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t& got) override {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return EOVERFLOW;
    for (;;) {
      ssize_t n = ::pread(handle, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }

  int Write(int handle, std::string_view data) override {
    int error = 0;
    return WriteAll(handle, data, error) == WriteEnd::kWritten ? 0 : error;
  }

  int Sync(int handle) override { return ::fsync(handle) != 0 ? errno : 0; }

  bool SizeAtOpen(int handle, std::uint64_t& size) override {
    auto index = static_cast<std::size_t>(handle);
    if (handle < 0 || index >= sizes_.size() || sizes_[index] < 0) return false;
    size = static_cast<std::uint64_t>(sizes_[index]);
    return true;
  }

  int Close(int handle) override {
    if (handle >= 0 && static_cast<std::size_t>(handle) < sizes_.size()) {
      sizes_[static_cast<std::size_t>(handle)] = -1;
    }
    // Linux closes the descriptor even when close reports an error.
    return ::close(handle) != 0 && errno != EINTR ? errno : 0;
  }

  int Rename(int folder, const std::string& from, const std::string& to) override {
    Place source;
    Place target;
    if (int error = source.Walk(folder, from)) return error;
    // Within one folder (every rename the interpreter makes) it is walked once.
    const std::size_t fromSlash = from.rfind('/');
    const std::size_t toSlash = to.rfind('/');
    const bool sameFolder =
        folder != kWorkingFolder && fromSlash == toSlash &&
        (fromSlash == std::string::npos || from.compare(0, fromSlash, to, 0, toSlash) == 0);
    if (int error = sameFolder ? target.WalkBeside(source, to) : target.Walk(folder, to)) {
      return error;
    }
    if (source.leaf().empty() || target.leaf().empty()) return EINVAL;
    return ::renameat(source.parent(), source.leaf().c_str(), target.parent(),
                      target.leaf().c_str()) != 0
               ? errno
               : 0;
  }

  int Remove(int folder, const std::string& path) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return EISDIR;
    return ::unlinkat(place.parent(), place.leaf().c_str(), 0) != 0 ? errno : 0;
  }

  int RemoveFolder(int folder, const std::string& path) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return EBUSY;
    if (::unlinkat(place.parent(), place.leaf().c_str(), AT_REMOVEDIR) == 0) return 0;
    return errno == EEXIST ? ENOTEMPTY : errno;  // some file systems say EEXIST
  }

  int SyncFolder(int folder, const std::string& path) override {
    Place place;
    if (int error = place.Walk(folder, path)) return error;
    if (place.leaf().empty()) return ::fsync(folder) != 0 ? errno : 0;
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder == kWorkingFolder ? 0 : O_NOFOLLOW);
    int fd = ::openat(place.parent(), place.leaf().c_str(), flags);
    if (fd < 0) {
      const bool held = folder != kWorkingFolder;
      return errno == ENOTDIR && held && IsLink(place.parent(), place.leaf()) ? ELOOP : errno;
    }
    int result = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return result;
  }

 private:
  void RememberSize(int fd, std::uint64_t size) {
    auto index = static_cast<std::size_t>(fd);
    if (index >= sizes_.size()) sizes_.resize(index + 1, -1);
    sizes_[index] = static_cast<std::int64_t>(size);
  }

  std::vector<std::int64_t> sizes_;  // by descriptor; -1 when not known
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace korqun
