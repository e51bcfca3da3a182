#include "gamefiles/state_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/paths.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

TEST(StateFolderTest, IsNamedByTheGameFolderAndAHashOfItsRealPath) {
  const struct {
    std::string realPath;
    std::string name;
  } cases[] = {
      {"/usr/share/games/korqun/lighthouse", "lighthouse-0a56e076"},
      // Another game of the same name gets another folder.
      {"/home/me/games/lighthouse", "lighthouse-ce065465"},
      {"/", "game-2a0c975e"},
  };
  for (const auto& c : cases) EXPECT_EQ(StateFolderName(c.realPath), c.name) << c.realPath;
  // A long name is cut so that the folder's name stays within what file systems allow.
  const std::string name = StateFolderName("/g/" + std::string(300, 'x'));
  EXPECT_EQ(name.size(), 200u + 9u);
  EXPECT_TRUE(name.starts_with(std::string(200, 'x') + "-"));
}

TEST(StateFolderTest, AnInstalledGameIsOneInOrBelowAnInstalledGamesFolder) {
  MemoryFileSystem files;
  files.AddFolder("usr/share/games/korqun/lighthouse/rooms");
  files.AddFolder("usr/share/games/korqun2/lighthouse");
  files.AddFolder("opt/games");
  files.AddLink("usr/local/share/games/korqun", "/opt/games");
  const std::vector<std::string> installed{"/usr/local/share/games/korqun", "/nowhere/games",
                                           "/usr/share/games/korqun/"};
  const struct {
    std::string realPath;
    bool installed;
  } cases[] = {
      {"/usr/share/games/korqun/lighthouse", true},
      {"/usr/share/games/korqun/lighthouse/rooms", true},
      {"/usr/share/games/korqun", true},
      // A folder whose name only begins with an installed one's.
      {"/usr/share/games/korqun2/lighthouse", false},
      // Reached through a link: the folder's real path counts.
      {"/opt/games/vault", true},
      {"/home/me/games/lighthouse", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInstalledGame(files, c.realPath, installed), c.installed) << c.realPath;
  }
  EXPECT_TRUE(IsInstalledGame(files, "/anything", {"/"}));
  EXPECT_FALSE(IsInstalledGame(files, "/usr/share/games/korqun/lighthouse", {}));
}

TEST(StateFolderTest, MessagesNameTheWrittenFilesWhereTheyAre) {
  const std::string state = "/home/p/.local/state/korqun/vault-fca9d4f2";
  const struct {
    std::string shown;
    std::string named;
  } cases[] = {
      {"./vault/inv.qun", state + "/inv.qun"},
      {"./vault/tim.qun", state + "/tim.qun"},
      {"./vault/tmpinv", state + "/tmpinv"},
      {"./vault/tmpmark", state + "/tmpmark"},
      {"./vault/SAVES", state + "/SAVES"},
      {"./vault/SAVES/A.inv", state + "/SAVES/A.inv"},
      {"./vault", state},  // the folder of the state files
      // The game's own files stay where they are.
      {"./vault/int.qun", "./vault/int.qun"},
      {"./vault/rooms/hall.rm", "./vault/rooms/hall.rm"},
      {"./vault/act.qun", "./vault/act.qun"},
      {"./vaults/inv.qun", "./vaults/inv.qun"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownInStateFolder("vault", state, c.shown), c.named) << c.shown;
  }
}

}  // namespace
}  // namespace korqun
