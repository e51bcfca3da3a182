// The seam between the interpreter and the file system: the few operations it
// needs, so that tests can make any single one of them fail. Every call
// returns 0 or an errno value; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korqun {

enum class Access { kRead, kWrite, kAppend };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // kRead opens an existing regular file; kWrite creates or empties;
  // kAppend creates when missing and writes after the end.
  virtual int Open(const std::string& path, Access access, int& handle) = 0;
  // The size of a file opened for reading, when the open learnt it: a reader
  // that has read that much knows the end without another read.
  virtual bool SizeAtOpen(int handle, std::uint64_t& size) {
    (void)handle;
    (void)size;
    return false;
  }
  // got == 0 with a result of 0 is the end of the file.
  virtual int Read(int handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  virtual int Rewind(int handle) = 0;
  virtual int Write(int handle, std::string_view data) = 0;
  // Flushes the file's data to the disk.
  virtual int Sync(int handle) = 0;
  virtual int Close(int handle) = 0;
  // Replaces `to` atomically when it exists.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  virtual int SyncFolder(const std::string& path) = 0;
};

// The process's real file system (POSIX calls).
FileSystem& RealFileSystem();

}  // namespace korqun
