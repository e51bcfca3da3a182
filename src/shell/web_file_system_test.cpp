#include "shell/web_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace korqun {
namespace {

TEST(WebFileSystemTest, SyncingAFolderHandsItToTheKeeper) {
  MemoryFileSystem disk;
  disk.AddFolder("g/SAVES");
  const std::string folder = "./g/SAVES";
  std::vector<std::string> kept;
  int answer = 0;
  WebFileSystem files(disk, [&](const std::string& path) {
    kept.push_back(path);
    return answer;
  });
  EXPECT_EQ(files.SyncFolder(folder), 0);
  answer = EIO;
  EXPECT_EQ(files.SyncFolder(folder), EIO);  // the keeper's failure is the sync's
  // A folder that cannot be synced is not kept either.
  EXPECT_EQ(files.SyncFolder(folder + "/missing"), ENOENT);
  EXPECT_EQ(kept, (std::vector<std::string>{folder, folder}));
}

}  // namespace
}  // namespace korqun
