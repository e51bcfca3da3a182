#include "gamefiles/state_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/paths.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

TEST(StateFolderTest, IsNamedByTheGameFolderAndAHashOfItsRealPath) {
  const struct {
    std::string realPath;
    std::string name;
    std::string former;  // as earlier versions named it
  } cases[] = {
      {"/usr/share/games/korqun/lighthouse", "lighthouse-dac9457104da45f6", "lighthouse-0a56e076"},
      // Another game of the same name gets another folder.
      {"/home/me/games/lighthouse", "lighthouse-1c7d1dd62d200e45", "lighthouse-ce065465"},
      {"/", "game-af63a24c860189fe", "game-2a0c975e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateFolderName(c.realPath), c.name) << c.realPath;
    EXPECT_EQ(FormerStateFolderName(c.realPath), c.former) << c.realPath;
  }
  // A long name is cut so that the folder's name stays within what file systems allow.
  const std::string name = StateFolderName("/g/" + std::string(300, 'x'));
  EXPECT_EQ(name.size(), 200u + 17u);
  EXPECT_TRUE(name.starts_with(std::string(200, 'x') + "-"));
}

// The state folder is found by its name and the record in it: one recorded
// for another game is passed over, one with no record (made by an earlier
// version, or a making cut short) is taken and recorded.
TEST(StateFolderTest, AStateFolderRecordedForAnotherGameIsNeverUsed) {
  const std::string game = "/g/vault";
  const std::string base = "vault-60018f4dce4bef88";
  const std::string former = "vault-56302628";
  const std::string mine = game + "\n";
  const std::string other = "/h/vault\n";
  struct Folder {
    std::string name;
    std::optional<std::string> record;
  };
  const struct {
    const char* what;
    std::vector<Folder> there;
    std::string used;
  } cases[] = {
      {"none yet", {}, base},
      {"its own", {{base, mine}}, base},
      {"another game's", {{base, other}}, base + "-2"},
      {"others', then its own",
       {{base, other}, {base + "-2", other}, {base + "-3", mine}},
       base + "-3"},
      {"a record that only begins with its path", {{base, mine + "x"}}, base + "-2"},
      {"a record longer than any path", {{base, mine + std::string(70000, 'x')}}, base + "-2"},
      {"one with no record", {{base, std::nullopt}}, base},
      {"a former one with no record", {{former, std::nullopt}}, former},
      {"a former one of its own", {{base, other}, {former, mine}}, former},
      {"a former one of another game's", {{former, other}}, base},
      {"its own before a former one",
       {{base + "-2", mine}, {base, other}, {former, std::nullopt}},
       base + "-2"},
  };
  const std::string korqun = "/st/korqun/";
  for (const auto& c : cases) {
    bool existed = false;
    auto there = [&](MemoryFileSystem& files) {
      files.AddFolder("st/korqun");
      for (const Folder& folder : c.there) {
        files.AddFile(korqun + folder.name + "/SAVES/OLD.sav", folder.name);
        if (folder.record) files.AddFile(korqun + folder.name + "/game-folder", *folder.record);
        existed = existed || folder.name == c.used;
      }
    };
    MemoryFileSystem files;
    there(files);
    std::map<std::string, std::string> before = files.FilesIn("");

    FoundStateFolder found;
    ASSERT_EQ(LookUpStateFolder(files, "/st", game, found), 0) << c.what;
    EXPECT_EQ(found.path, korqun + c.used) << c.what;
    EXPECT_EQ(found.exists, existed) << c.what;
    EXPECT_EQ(files.FilesIn(""), before) << c.what << ": the look changed something";

    HeldStateFolder held;
    ASSERT_EQ(HoldStateFolder(files, "/st", game, held), 0) << c.what;
    files.CloseFolder(held.folder);
    EXPECT_EQ(held.path, korqun + c.used) << c.what;
    EXPECT_TRUE(files.HasFolder(korqun + c.used + "/SAVES")) << c.what;
    // The record is written, and nothing else of any folder changes.
    const std::string record = "st/korqun/" + c.used + "/game-folder";
    EXPECT_EQ(files.File(record), mine) << c.what;
    std::map<std::string, std::string> after = files.FilesIn("");
    after.erase(record);
    before.erase(record);
    EXPECT_EQ(after, before) << c.what;
    // Found again in the same place.
    ASSERT_EQ(LookUpStateFolder(files, "/st", game, found), 0) << c.what;
    EXPECT_EQ(found.path, korqun + c.used) << c.what;

    // The player's folders of the game are named by the same folder and
    // record it; a SAVES folder is made only where there was one.
    MemoryFileSystem player;
    there(player);
    ASSERT_EQ(LookUpPlayerFolderOf(player, "/st", game, "transcripts", found), 0) << c.what;
    EXPECT_EQ(found.path, korqun + "transcripts/" + c.used) << c.what;
    EXPECT_FALSE(found.exists) << c.what;
    int folder = -1;
    std::string path;
    ASSERT_EQ(HoldPlayerFolderOf(player, "/st", game, "transcripts", folder, path), 0) << c.what;
    player.CloseFolder(folder);
    EXPECT_EQ(path, korqun + "transcripts/" + c.used) << c.what;
    EXPECT_TRUE(player.HasFolder(path)) << c.what;
    EXPECT_EQ(player.File(record), mine) << c.what;
    EXPECT_EQ(player.HasFolder(korqun + c.used + "/SAVES"), existed) << c.what;
    ASSERT_EQ(LookUpPlayerFolderOf(player, "/st", game, "transcripts", found), 0) << c.what;
    EXPECT_TRUE(found.exists) << c.what;
    ASSERT_EQ(HoldPlayerFolderOf(player, "/st", game, "", folder, path), 0) << c.what;
    player.CloseFolder(folder);
    EXPECT_EQ(path, korqun + c.used) << c.what;
  }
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
