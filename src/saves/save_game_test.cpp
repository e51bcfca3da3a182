// SAVE's way to the disk: a power cut at any moment, whatever of the changes
// not yet synced it keeps, leaves the older saved game or the new one, whole.
#include "saves/save_game.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gamefiles/file_group.h"
#include "support/test_game.h"

namespace korqun {
namespace {

using Files = std::map<std::string, std::string>;

std::string Shown(const Files& files) {
  std::string shown;
  for (const auto& [name, content] : files) shown += " " + name + "=\"" + content + "\"";
  return shown.empty() ? " nothing" : shown;
}

// What the SAVES folder holds once the game folder is opened again after a
// power cut and what the run left of an install is finished or taken back,
// as the next SAVE, LOAD or start of the game does first.
Files SavesAfterRestart(MemoryFileSystem& disk) {
  TestGame next;
  next.files = std::move(disk);
  next.game.state.gameFolder = "g";
  EXPECT_EQ(CompletePendingGroup(next.game, SavedGameGroup("g")).error, 0);
  return next.files.FilesIn("g/SAVES");
}

TEST(SaveGameTest, APowerCutLeavesTheOlderSavedGameOrTheNewOne) {
  const Files saved = {
      {"A.inv", "lamp\r\n"}, {"A.tim", "09 $bell\r\n"}, {"A.sav", " 3\r\nhall\r\n 7 \r\n"}};
  for (bool older : {true, false}) {
    SCOPED_TRACE(older ? "over an older saved game" : "under a new name");
    TestGame t;
    t.files.AddFile("g/inv.qun", "lamp\r\n");
    t.files.AddFile("g/tim.qun", "09 $bell\r\n");
    t.files.AddFolder("g/SAVES");
    Files before;
    if (older) before = {{"A.inv", "old\r\n"}, {"A.tim", "old\r\n"}, {"A.sav", "old\r\n"}};
    for (const auto& [name, content] : before) t.files.AddFile("g/SAVES/" + name, content);
    t.game.state.gameFolder = "g";
    t.game.state.score = 3;
    t.game.state.currentRoom = "hall";
    t.game.state.stepCount = 7;

    // A power cut before each call of the SAVE, in every outcome.
    int mixed = 0;
    bool leftOld = false;
    bool leftNew = false;
    t.files.BeforeCall([&](FileCall call, const std::string& path) {
      t.files.ForEachPowerCut([&](MemoryFileSystem& disk, const std::string& outcome) {
        const Files left = SavesAfterRestart(disk);
        leftOld = leftOld || left == before;
        leftNew = leftNew || left == saved;
        if (left != before && left != saved && ++mixed <= 5) {
          ADD_FAILURE() << "before " << FileCallName(call) << " " << path << ", " << outcome
                        << ", SAVES holds" << Shown(left);
        }
      });
    });
    SaveGame(t.game, "A", "hall.RM");
    t.files.BeforeCall(nullptr);
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(leftOld && leftNew) << "no power cut fell on either side of the commit";

    EXPECT_EQ(t.Transcript(), "Game saved as A.\n");
    EXPECT_EQ(t.files.FilesIn("g/SAVES"), saved);
    // Once SAVE has said so, the new saved game is on the disk.
    t.files.ForEachPowerCut([&](MemoryFileSystem& disk, const std::string& outcome) {
      EXPECT_EQ(SavesAfterRestart(disk), saved) << outcome;
    });
  }
}

}  // namespace
}  // namespace korqun
