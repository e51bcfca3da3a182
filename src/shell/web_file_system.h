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

#include "files/file_system.h"

namespace korqun {

class WebFileSystem final : public ForwardingFileSystem {
 public:
  // keep(path) copies the folder to lasting storage; 0 or an errno value.
  // The path is the folder's path from the working directory.
  // lock() takes the page's lock of its game: 0, or EWOULDBLOCK while another
  // tab holds it; without one, folders are locked as the files underneath do.
  WebFileSystem(FileSystem& files, std::function<int(const std::string&)> keep,
                std::function<int()> lock = {})
      : ForwardingFileSystem(files), keep_(std::move(keep)), lock_(std::move(lock)) {}

  using FileSystem::SyncFolder;
  int OpenFolder(const std::string& path, int& folder) override;
  int CloseFolder(int folder) override;
  int LockFolder(int folder) override { return lock_ ? lock_() : files_.LockFolder(folder); }
  int SyncFolder(int folder, const std::string& path) override;

 private:
  std::function<int(const std::string&)> keep_;
  std::function<int()> lock_;
  std::map<int, std::string> heldFolders_;  // their paths, for the keeper
};

}  // namespace korqun
