/*
 * Passes calls to the files underneath and hands each successfully synced folder to the keeper, if
 * there is one.
 */
#include "shell/web_file_system.h"

namespace korqun {

int WebFileSystem::OpenFolder(const std::string& path, int& folder) {
  int result = files_.OpenFolder(path, folder);
  if (result == 0) heldFolders_[folder] = path;
  return result;
}

int WebFileSystem::CloseFolder(int folder) {
  heldFolders_.erase(folder);
  return files_.CloseFolder(folder);
}

int WebFileSystem::SyncFolder(int folder, const std::string& path) {
  int result = files_.SyncFolder(folder, path);
  if (result != 0 || !keep_) return result;
  auto held = heldFolders_.find(folder);
  // With "./g" held, "SAVES" is kept as "./g/SAVES"; an unknown handle leaves the path as given.
  if (held == heldFolders_.end()) return keep_(path);
  return keep_(path.empty() ? held->second : held->second + "/" + path);
}

}  // namespace korqun
