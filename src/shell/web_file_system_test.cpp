#include "shell/web_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace korqun {
namespace {

TEST(WebFileSystemTest, SyncingAFolderHandsItToTheKeeper) {
  char pattern[] = "/tmp/korqun-webfs-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::vector<std::string> kept;
  int answer = 0;
  WebFileSystem files(RealFileSystem(), [&](const std::string& path) {
    kept.push_back(path);
    return answer;
  });
  EXPECT_EQ(files.SyncFolder(folder), 0);
  answer = EIO;
  EXPECT_EQ(files.SyncFolder(folder), EIO);  // the keeper's failure is the sync's
  // A folder that cannot be synced is not kept either.
  EXPECT_EQ(files.SyncFolder(folder + "/missing"), ENOENT);
  EXPECT_EQ(kept, (std::vector<std::string>{folder, folder}));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korqun
