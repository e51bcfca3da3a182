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

  // A folder inside a held one is handed over by its path from the working
  // directory, as the page finds it.
  answer = 0;
  kept.clear();
  int held = -1;
  ASSERT_EQ(files.OpenFolder("./g", held), 0);
  EXPECT_EQ(files.SyncFolder(held, "SAVES"), 0);
  EXPECT_EQ(files.SyncFolder(held, ""), 0);
  EXPECT_EQ(files.CloseFolder(held), 0);
  EXPECT_EQ(kept, (std::vector<std::string>{folder, "./g"}));
}

}  // namespace
}  // namespace korqun
