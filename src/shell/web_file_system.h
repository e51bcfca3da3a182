// The file system of a web page: the page's in-memory files, through the
// same calls as on a disk. A page keeps files beyond a reload only where it
// copies them to its own storage, so syncing a folder (which SAVE does for
// the SAVES folder once a saved game is in place) also hands the folder to
// the page's keeper. The lock of a game folder is the page's own, held
// against the other tabs of the browser that play the same game.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "gamefiles/file_system.h"

namespace korqun {

class WebFileSystem final : public FileSystem {
 public:
  // keep(path) copies the folder to lasting storage; 0 or an errno value.
  // The path is the folder's path from the working directory.
  // lock() takes the page's lock of its game: 0, or EWOULDBLOCK while another
  // tab holds it; without one, folders are locked as the files underneath do.
  WebFileSystem(FileSystem& files, std::function<int(const std::string&)> keep,
                std::function<int()> lock = {})
      : files_(files), keep_(std::move(keep)), lock_(std::move(lock)) {}

  using FileSystem::Open;
  using FileSystem::Remove;
  using FileSystem::Rename;
  using FileSystem::SyncFolder;
  int OpenFolder(const std::string& path, int& folder) override;
  int CloseFolder(int folder) override;
  int LockFolder(int folder) override { return lock_ ? lock_() : files_.LockFolder(folder); }
  int Open(int folder, const std::string& path, Access access, int& handle) override {
    return files_.Open(folder, path, access, handle);
  }
  bool SizeAtOpen(int handle, std::uint64_t& size) override {
    return files_.SizeAtOpen(handle, size);
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    return files_.Read(handle, buffer, size, got);
  }
  int Rewind(int handle) override { return files_.Rewind(handle); }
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
  int SyncFolder(int folder, const std::string& path) override;

 private:
  FileSystem& files_;
  std::function<int(const std::string&)> keep_;
  std::function<int()> lock_;
  std::map<int, std::string> heldFolders_;  // their paths, for the keeper
};

}  // namespace korqun
