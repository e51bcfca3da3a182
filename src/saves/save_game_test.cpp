// SAVE's way to the disk: each step on the disk before the next, so that a
// power cut at any moment leaves the older saved game or the new one.
#include "saves/save_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace korqun {
namespace {

TEST(SaveGameTest, EachStepIsOnTheDiskBeforeTheNext) {
  for (bool older : {true, false}) {
    TestGame t;
    t.files.AddFile("g/inv.qun", "lamp\r\n");
    t.files.AddFile("g/tim.qun", "09 $bell\r\n");
    t.files.AddFolder("g/SAVES");
    if (older) {
      for (const char* ext : {"inv", "tim", "sav"}) {
        t.files.AddFile(std::string("g/SAVES/A.") + ext, "old\r\n");
      }
    }
    t.game.state.gameFolder = "g";
    t.game.state.score = 3;
    t.game.state.currentRoom = "hall";
    t.game.state.stepCount = 7;
    const std::size_t before = t.files.Calls().size();
    SaveGame(t.game, "A", "hall.RM");

    EXPECT_EQ(t.Transcript(), "Game saved as A.\n");
    EXPECT_EQ(
        t.files.FilesIn("g/SAVES"),
        (std::map<std::string, std::string>{
            {"A.inv", "lamp\r\n"}, {"A.tim", "09 $bell\r\n"}, {"A.sav", " 3\r\nhall\r\n 7 \r\n"}}));
    // What makes the save durable, in order: the three temporaries synced, the
    // folder synced, the commit mark made and synced with the folder, the
    // renames, the folder synced, the mark removed and the folder synced.
    std::vector<std::string> steps;
    const auto& calls = t.files.Calls();
    for (std::size_t i = before; i < calls.size(); ++i) {
      const RecordedCall& call = calls[i];
      const bool mark = call.path == "./g/SAVES/tmpmark";
      if (call.call == FileCall::kSync || call.call == FileCall::kSyncFolder ||
          call.call == FileCall::kRename || (call.call == FileCall::kRemove && mark) ||
          (call.call == FileCall::kOpen && mark && call.result == 0)) {
        std::string step = std::string(FileCallName(call.call)) + " " + call.path.substr(4);
        if (call.call == FileCall::kRename) step += " from " + call.from.substr(4);
        steps.push_back(step);
      }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "sync SAVES/tmpinv",
                         "sync SAVES/tmptim",
                         "sync SAVES/tmpsav",
                         "sync folder SAVES",
                         "open SAVES/tmpmark",
                         "sync SAVES/tmpmark",
                         "sync folder SAVES",
                         "rename SAVES/A.inv from SAVES/tmpinv",
                         "rename SAVES/A.tim from SAVES/tmptim",
                         "rename SAVES/A.sav from SAVES/tmpsav",
                         "sync folder SAVES",
                         "remove SAVES/tmpmark",
                         "sync folder SAVES",
                     }))
        << (older ? "over an older saved game" : "under a new name");
  }
}

}  // namespace
}  // namespace korqun
