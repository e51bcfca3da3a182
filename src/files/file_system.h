// The seam between the interpreter and the file system: the few operations it
// needs, so that tests can make any single one of them fail. Every call
// returns 0 or an errno value; nothing throws.
//
// Files are named relative to a folder: the working directory
// (kWorkingFolder) or a folder held open by OpenFolder. Inside a held folder
// nothing is reached through a symbolic link: a step of a path that is one
// fails with ELOOP (also the last step of an Open), a ".." step with EINVAL,
// and a file that has another name (a hard link) is not opened for kWrite or
// kAppend (EMLINK): what is written there stays there. Rename and Remove act
// on the name itself, a link included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korqun {

enum class Access {
  kRead,    // an existing regular file
  kWrite,   // created, or emptied when it exists
  kAppend,  // created when missing; writes go after the end
  kCreate,  // a new file; EEXIST when anything has the name already
};

inline constexpr int kWorkingFolder = -1;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Holds a folder open until CloseFolder (a link to it is followed).
  virtual int OpenFolder(const std::string& path, int& folder) = 0;
  virtual int CloseFolder(int folder) = 0;
  // Locks a held folder against every other holder, in this process or
  // another, until it is closed or the process ends: EWOULDBLOCK while
  // another holds it.
  virtual int LockFolder(int folder) = 0;
  // Holds a folder that lies inside a held folder (none of its steps a link:
  // ELOOP). Used for the state folder of a game that cannot be written.
  virtual int OpenFolderIn(int folder, const std::string& path, int& opened) = 0;
  // Makes a folder that only its owner may enter (mode 0700); EEXIST when the
  // name is taken, a link included. Inside a held folder no step is a link.
  virtual int MakeFolder(int folder, const std::string& path) = 0;
  // What this process may do in a held folder: `writable`, make and remove
  // entries; `own`, the folder is this user's and no one else may write in it.
  struct FolderAccess {
    bool writable = true;
    bool own = true;
  };
  virtual int InspectFolder(int folder, FolderAccess& access) = 0;
  // The absolute path of a folder named from the working directory, with no
  // link, "." or ".." in it.
  virtual int RealPath(const std::string& path, std::string& real) = 0;
  // Whether a path from the working directory names a folder (or a link to
  // one): 0 with `isFolder` set, or an errno value (ENOENT: nothing there).
  virtual int IsFolder(const std::string& path, bool& isFolder) = 0;
  // The entries of a folder named from the working directory, in no order,
  // "." and ".." left out; `folder` is set for a folder or a link to one.
  struct FolderEntry {
    std::string name;
    bool folder = false;
  };
  virtual int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) = 0;

  virtual int Open(int folder, const std::string& path, Access access, int& handle) = 0;
  // The size of a file opened for reading, when the open learnt it: a reader
  // that has read that much knows the end without another read.
  virtual bool SizeAtOpen(int handle, std::uint64_t& size) = 0;
  // got == 0 with a result of 0 is the end of the file. Read goes on from
  // where the handle's last Read ended; ReadAt reads from `offset` and moves
  // nothing, so that a reader that keeps its own place never seeks.
  virtual int Read(int handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  virtual int ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                     std::size_t& got) = 0;
  virtual int Write(int handle, std::string_view data) = 0;
  // Flushes the file's data to the disk.
  virtual int Sync(int handle) = 0;
  virtual int Close(int handle) = 0;
  // Replaces `to` atomically when it exists.
  virtual int Rename(int folder, const std::string& from, const std::string& to) = 0;
  virtual int Remove(int folder, const std::string& path) = 0;
  // Removes an empty folder: ENOTEMPTY when it holds anything, ENOTDIR when
  // the name is no folder (a link to one included).
  virtual int RemoveFolder(int folder, const std::string& path) = 0;
  // Flushes a folder's entries to the disk; "" is the folder itself.
  virtual int SyncFolder(int folder, const std::string& path) = 0;

  // The same calls from the working directory.
  int Open(const std::string& path, Access access, int& handle) {
    return Open(kWorkingFolder, path, access, handle);
  }
  int Rename(const std::string& from, const std::string& to) {
    return Rename(kWorkingFolder, from, to);
  }
  int Remove(const std::string& path) { return Remove(kWorkingFolder, path); }
  int SyncFolder(const std::string& path) { return SyncFolder(kWorkingFolder, path); }
};

// Hands every call on to another file system, so that a layer over one
// overrides only the calls it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& files) : files_(files) {}

  using FileSystem::Open;
  using FileSystem::Remove;
  using FileSystem::Rename;
  using FileSystem::SyncFolder;
  int OpenFolder(const std::string& path, int& folder) override {
    return files_.OpenFolder(path, folder);
  }
  int CloseFolder(int folder) override { return files_.CloseFolder(folder); }
  int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    return files_.ListFolder(path, entries);
  }
  int LockFolder(int folder) override { return files_.LockFolder(folder); }
  int OpenFolderIn(int folder, const std::string& path, int& opened) override {
    return files_.OpenFolderIn(folder, path, opened);
  }
  int MakeFolder(int folder, const std::string& path) override {
    return files_.MakeFolder(folder, path);
  }
  int InspectFolder(int folder, FolderAccess& access) override {
    return files_.InspectFolder(folder, access);
  }
  int RealPath(const std::string& path, std::string& real) override {
    return files_.RealPath(path, real);
  }
  int IsFolder(const std::string& path, bool& isFolder) override {
    return files_.IsFolder(path, isFolder);
  }
  int Open(int folder, const std::string& path, Access access, int& handle) override {
    return files_.Open(folder, path, access, handle);
  }
  bool SizeAtOpen(int handle, std::uint64_t& size) override {
    return files_.SizeAtOpen(handle, size);
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    return files_.Read(handle, buffer, size, got);
  }
  int ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t& got) override {
    return files_.ReadAt(handle, offset, buffer, size, got);
  }
  int Write(int handle, std::string_view data) override { return files_.Write(handle, data); }
  int Sync(int handle) override { return files_.Sync(handle); }
  int Close(int handle) override { return files_.Close(handle); }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return files_.Rename(folder, from, to);
  }
  int Remove(int folder, const std::string& path) override { return files_.Remove(folder, path); }
  int RemoveFolder(int folder, const std::string& path) override {
    return files_.RemoveFolder(folder, path);
  }
  int SyncFolder(int folder, const std::string& path) override {
    return files_.SyncFolder(folder, path);
  }

 protected:
  FileSystem& files_;
};

// The process's real file system (POSIX calls).
FileSystem& RealFileSystem();

}  // namespace korqun
