#include "shell/web_file_system.h"

namespace korqun {

int WebFileSystem::SyncFolder(const std::string& path) {
  int result = files_.SyncFolder(path);
  if (result != 0) return result;
  return keep_ ? keep_(path) : 0;
}

}  // namespace korqun
