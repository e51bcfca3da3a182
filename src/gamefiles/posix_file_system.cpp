#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "gamefiles/file_system.h"

namespace korqun {
namespace {

bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, Access access, int& handle) override {
    if (HoldsNul(path) || path.empty()) return EINVAL;
    int flags = O_CLOEXEC;
    switch (access) {
      case Access::kRead:
        // Non-blocking so that a FIFO in a game folder cannot hang the open.
        flags |= O_RDONLY | O_NONBLOCK;
        break;
      case Access::kWrite:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
      case Access::kAppend:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    }
    if (access != Access::kRead) {
      // A downloaded game may hold a link named like one of its state files:
      // writes never follow one out of the folder. Non-blocking, a FIFO fails
      // the open instead of hanging it, and a folder fails it anyway, so
      // nothing more needs checking.
      flags |= O_NOFOLLOW | O_NONBLOCK;
      int fd = ::open(path.c_str(), flags, 0666);
      if (fd < 0) return errno == ELOOP ? EACCES : errno;
      handle = fd;
      return 0;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      ::close(fd);
      return error;
    }
    RememberSize(fd, static_cast<std::uint64_t>(info.st_size));
    // O_NONBLOCK stays set: it has no effect on reading a regular file.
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

  int Rewind(int handle) override { return ::lseek(handle, 0, SEEK_SET) < 0 ? errno : 0; }

  int Write(int handle, std::string_view data) override {
    while (!data.empty()) {
      ssize_t n = ::write(handle, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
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

  int Rename(const std::string& from, const std::string& to) override {
    if (HoldsNul(from) || HoldsNul(to)) return EINVAL;
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
  }

  int Remove(const std::string& path) override {
    if (HoldsNul(path)) return EINVAL;
    return ::unlink(path.c_str()) != 0 ? errno : 0;
  }

  int SyncFolder(const std::string& path) override {
    if (HoldsNul(path)) return EINVAL;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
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
