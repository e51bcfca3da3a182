// What a run that ended half-way through a group install leaves, and what
// the next one makes of it: a whole commit mark's renames finished, anything
// else taken back to the old files.
#include "gamefiles/file_group.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/game.h"
#include "gamefiles/state_files.h"
#include "gamefiles/transfer.h"
#include "support/test_game.h"

namespace korqun {
namespace {

using Files = std::map<std::string, std::string>;
using Renames = std::vector<std::pair<std::string, std::string>>;

std::string Name(const std::string& name) {
  return std::to_string(name.size()) + " " + name + "\r\n";
}

std::string Mark(const Renames& renames, bool whole = true) {
  std::string text = "Kor-QUN renames\r\n";
  for (const auto& [from, to] : renames) text += Name(from) + Name(to);
  return whole ? text + "end\r\n" : text;
}

const Renames kSaveA = {{"SAVES/tmpinv", "SAVES/A.inv"},
                        {"SAVES/tmptim", "SAVES/A.tim"},
                        {"SAVES/tmpsav", "SAVES/A.sav"}};
const Files kOld = {{"A.inv", "old inv"}, {"A.tim", "old tim"}, {"A.sav", "old sav"}};
const Files kNew = {{"A.inv", "new inv"}, {"A.tim", "new tim"}, {"A.sav", "new sav"}};
const Files kTemporaries = {{"tmpinv", "new inv"}, {"tmptim", "new tim"}, {"tmpsav", "new sav"}};

Files Join(std::initializer_list<Files> parts) {
  Files joined;
  for (const Files& part : parts) {
    for (const auto& [name, content] : part) joined[name] = content;  // later parts win
  }
  return joined;
}

// Installs saved game A with the lines "new inv", "new tim" and "new sav".
int InstallNewSaveA(Game& game, const FileGroup& group) {
  std::vector<std::unique_ptr<FileReplacement>> members;
  const char* extensions[] = {"inv", "tim", "sav"};
  for (std::size_t i = 0; i < 3; ++i) {
    members.push_back(std::make_unique<FileReplacement>(
        game, SavedGamePath("g", "A", extensions[i]), group.temporaries[i]));
    members.back()->WriteLine(std::string("new ") + extensions[i]);
  }
  return InstallGroup(game, group, {members[0].get(), members[1].get(), members[2].get()});
}

TEST(CompletePendingGroupTest, FinishesAWholeMarkAndTakesBackAnythingElse) {
  const struct {
    const char* what;
    Files saves;  // what the SAVES folder holds
    Files after;  // what it holds then
  } cases[] = {
      {"committed, nothing renamed yet", Join({kOld, kTemporaries, {{"tmpmark", Mark(kSaveA)}}}),
       kNew},
      {"committed, the first renamed",
       Join({kOld,
             {{"A.inv", "new inv"}, {"tmptim", "new tim"}, {"tmpsav", "new sav"}},
             {{"tmpmark", Mark(kSaveA)}}}),
       kNew},
      {"committed, every rename made", Join({kNew, {{"tmpmark", Mark(kSaveA)}}}), kNew},
      {"a mark cut short is no commit",
       Join({kOld, kTemporaries, {{"tmpmark", Mark(kSaveA, false)}}}), kOld},
      {"an empty mark", Join({kOld, kTemporaries, {{"tmpmark", ""}}}), kOld},
      {"a mark that names a file outside its folder",
       Join({kOld, kTemporaries, {{"tmpmark", Mark({{"SAVES/tmpinv", "int.qun"}})}}}), kOld},
      {"a mark that names no temporary of the group",
       Join({kOld, {{"junk", "x"}}, {{"tmpmark", Mark({{"SAVES/junk", "SAVES/A.inv"}})}}}),
       Join({kOld, {{"junk", "x"}}})},
      {"temporaries without a mark", Join({kOld, kTemporaries}), kOld},
      {"nothing left", kOld, kOld},
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.AddFile("g/int.qun", "game");
    t.files.AddFolder("g/SAVES");
    for (const auto& [name, content] : c.saves) t.files.AddFile("g/SAVES/" + name, content);
    t.game.state.gameFolder = "g";
    EXPECT_EQ(CompletePendingGroup(t.game, SavedGameGroup("g")).error, 0) << c.what;
    EXPECT_EQ(t.files.FilesIn("g/SAVES"), c.after) << c.what;
    EXPECT_EQ(t.files.File("g/int.qun"), "game") << c.what;
    EXPECT_EQ(t.files.OpenHandles(), 0) << c.what;
  }
}

// A mark renames a group's temporaries over that group's own files only: no
// install makes any other, so any other is taken for a mark cut short.
TEST(CompletePendingGroupTest, TakesNoMarkThatNamesFilesOfAnotherKind) {
  const Files game = {{"int.qun", "game"},      {"act.qun", "actions"},   {"rooms/hall.rm", "room"},
                      {"inv.qun", "old inv"},   {"tim.qun", "old tim"},   {"SAVES/A.inv", "old A"},
                      {"SAVES/A.tim", "old A"}, {"SAVES/A.sav", "old A"}, {"SAVES/B.tim", "old B"}};
  const Files stateTemporaries = {{"tmpinv", "new inv"}, {"tmptim", "new tim"}};
  const Files saveTemporaries = {
      {"SAVES/tmpinv", "new A"}, {"SAVES/tmptim", "new A"}, {"SAVES/tmpsav", "new A"}};
  const struct {
    const char* what;
    bool saves;       // the saved game's group, else the state files'
    Renames renames;  // what the mark lists
    Files changed;    // what differs from `game` afterwards
  } cases[] = {
      {"the descriptor", false, {{"tmpinv", "int.qun"}}, {}},
      {"the global action file", false, {{"tmpinv", "act.qun"}}, {}},
      {"a room file", false, {{"tmpinv", "rooms/hall.rm"}}, {}},
      {"a saved game's file", false, {{"tmpinv", "SAVES/A.inv"}}, {}},
      {"the other state file", false, {{"tmpinv", "tim.qun"}, {"tmptim", "inv.qun"}}, {}},
      {"one temporary twice", false, {{"tmpinv", "inv.qun"}, {"tmpinv", "inv.qun"}}, {}},
      {"the inventory alone", false, {{"tmpinv", "inv.qun"}}, {{"inv.qun", "new inv"}}},
      {"both state files",
       false,
       {{"tmpinv", "inv.qun"}, {"tmptim", "tim.qun"}},
       {{"inv.qun", "new inv"}, {"tim.qun", "new tim"}}},
      {"two saved games",
       true,
       {{"SAVES/tmpinv", "SAVES/A.inv"},
        {"SAVES/tmptim", "SAVES/B.tim"},
        {"SAVES/tmpsav", "SAVES/A.sav"}},
       {}},
      {"the wrong ends",
       true,
       {{"SAVES/tmpinv", "SAVES/A.sav"},
        {"SAVES/tmptim", "SAVES/A.tim"},
        {"SAVES/tmpsav", "SAVES/A.inv"}},
       {}},
      {"two files of three",
       true,
       {{"SAVES/tmpinv", "SAVES/A.inv"}, {"SAVES/tmptim", "SAVES/A.tim"}},
       {}},
      {"a name no SAVE takes",
       true,
       {{"SAVES/tmpinv", "SAVES/x/A.inv"},
        {"SAVES/tmptim", "SAVES/x/A.tim"},
        {"SAVES/tmpsav", "SAVES/x/A.sav"}},
       {}},
      {"the state files",
       true,
       {{"SAVES/tmpinv", "SAVES/../inv.qun"},
        {"SAVES/tmptim", "SAVES/../tim.qun"},
        {"SAVES/tmpsav", "SAVES/../int.qun"}},
       {}},
      {"a saved game",
       true,
       {{"SAVES/tmpinv", "SAVES/A.inv"},
        {"SAVES/tmptim", "SAVES/A.tim"},
        {"SAVES/tmpsav", "SAVES/A.sav"}},
       {{"SAVES/A.inv", "new A"}, {"SAVES/A.tim", "new A"}, {"SAVES/A.sav", "new A"}}},
  };
  for (const auto& c : cases) {
    TestGame t;
    for (const Files* part : {&game, c.saves ? &saveTemporaries : &stateTemporaries}) {
      for (const auto& [name, content] : *part) t.files.AddFile("g/" + name, content);
    }
    t.files.AddFile(c.saves ? "g/SAVES/tmpmark" : "g/tmpmark", Mark(c.renames));
    t.game.state.gameFolder = "g";
    EXPECT_EQ(
        CompletePendingGroup(t.game, c.saves ? SavedGameGroup("g") : StateFilesGroup("g")).error, 0)
        << c.what;
    EXPECT_EQ(t.files.FilesIn("g"), Join({game, c.changed})) << c.what;
  }
}

TEST(CompletePendingGroupTest, LeavesAMarkItCannotReadAndAFolderThatIsNotThere) {
  TestGame t;
  t.files.AddFile("g/SAVES/tmpmark", Mark(kSaveA));
  t.files.AddFile("g/SAVES/tmpinv", "new inv");
  t.files.AddFile("g/SAVES/A.inv", "old inv");
  t.game.state.gameFolder = "g";
  t.files.SetFault({.call = FileCall::kRead, .nth = 1, .error = EIO});
  EXPECT_EQ(CompletePendingGroup(t.game, SavedGameGroup("g")).error, EIO);
  EXPECT_EQ(t.files.FilesIn("g/SAVES").size(), 3u);  // a mark unread may be whole

  TestGame bare;
  bare.files.AddFile("g/int.qun", "game");
  bare.game.state.gameFolder = "g";
  EXPECT_EQ(CompletePendingGroup(bare.game, SavedGameGroup("g")).error, 0);
  EXPECT_EQ(bare.files.FilesIn("g"), (Files{{"int.qun", "game"}}));
}

// An install that fails before its mark is made leaves the targets as they
// were and nothing of itself; one that fails at a rename after it goes on.
TEST(InstallGroupTest, IsAllOldBeforeTheMarkAndAllNewAfterIt) {
  for (FileCall call : {FileCall::kSync, FileCall::kSyncFolder, FileCall::kRename}) {
    TestGame t;
    for (const auto& [name, content] : kOld) t.files.AddFile("g/SAVES/" + name, content);
    t.game.state.gameFolder = "g";
    t.game.ArmReaction(Reaction::kSaveNotFound);
    t.files.SetFault({.call = call, .nth = 1, .error = EIO});
    const FileGroup group = SavedGameGroup("g");
    bool failed = false;
    try {
      EXPECT_EQ(InstallNewSaveA(t.game, group), 0);
    } catch (const Transfer&) {
      failed = true;
    }
    EXPECT_EQ(failed, call != FileCall::kRename) << FileCallName(call);
    const Files expected =
        failed
            ? kOld
            : Files{{"A.inv", "new inv\r\n"}, {"A.tim", "new tim\r\n"}, {"A.sav", "new sav\r\n"}};
    EXPECT_EQ(t.files.FilesIn("g/SAVES"), expected) << FileCallName(call);
  }
}

// The state files' group is not synced (the start of every game empties
// both files), so it is owed what a disk that keeps its changes in their
// order gives: a power cut at any moment of an install, on such a disk and
// with the last write cut short, leaves both files old or both new once the
// start of a game has finished or taken back what is left.
TEST(InstallGroupTest, APowerCutLeavesTheStateFilesAllOldOrAllNew) {
  const Files old = {{"inv.qun", "old inv\r\n"}, {"tim.qun", "old tim\r\n"}};
  const Files installed = {{"inv.qun", "new inv\r\n"}, {"tim.qun", "new tim\r\n"}};
  TestGame t;
  for (const auto& [name, content] : old) t.files.AddFile("g/" + name, content);
  t.game.state.gameFolder = "g";
  t.game.ArmReaction(Reaction::kFileError);
  int mixed = 0;
  bool leftNew = false;
  t.files.BeforeCall([&](FileCall call, const std::string& path) {
    t.files.ForEachOrderedPowerCut([&](MemoryFileSystem& disk, const std::string& outcome) {
      TestGame next;
      next.files = std::move(disk);
      next.game.state.gameFolder = "g";
      CompletePendingStateFiles(next.game);
      const Files left = next.files.FilesIn("g");
      leftNew = leftNew || left == installed;
      if (left != old && left != installed && ++mixed <= 5) {
        ADD_FAILURE() << "before " << FileCallName(call) << " " << path << ", " << outcome;
      }
    });
  });
  StateFileReplacement inventory(t.game, StateFile::kInventory, "LOAD.TEST");
  inventory.WriteLine("new inv");
  StateFileReplacement timers(t.game, StateFile::kTimers, "LOAD.TEST");
  timers.WriteLine("new tim");
  InstallStateFiles(t.game, &inventory, &timers);
  t.files.BeforeCall(nullptr);
  EXPECT_EQ(mixed, 0);
  EXPECT_TRUE(leftNew) << "no power cut fell after the commit";
  EXPECT_EQ(t.files.FilesIn("g"), installed);
}

// The mark's sync fails and the mark cannot be removed: it is emptied, so
// that nothing of the install that said it failed is ever renamed later.
TEST(InstallGroupTest, TakesBackAMarkThatStaysByEmptyingIt) {
  TestGame t;
  for (const auto& [name, content] : kOld) t.files.AddFile("g/SAVES/" + name, content);
  t.game.state.gameFolder = "g";
  t.game.ArmReaction(Reaction::kSaveNotFound);
  auto onMark = [](const std::string& path) { return path.ends_with("/tmpmark"); };
  t.files.SetFault({.call = FileCall::kSync, .paths = onMark});
  t.files.AddFault({.call = FileCall::kRemove, .lasting = true, .paths = onMark});
  const FileGroup group = SavedGameGroup("g");
  EXPECT_THROW(InstallNewSaveA(t.game, group), Transfer);
  EXPECT_EQ(t.files.FilesIn("g/SAVES"), Join({kOld, {{"tmpmark", ""}}}));
  // While the mark stays no new install may begin; once it can go, it goes.
  const PendingGroup stays = CompletePendingGroup(t.game, group);
  EXPECT_EQ(stays.error, EIO);
  EXPECT_EQ(stays.entry, "./g/SAVES/tmpmark");
  EXPECT_TRUE(stays.targetsWhole);
  t.files.ClearFaults();
  EXPECT_EQ(CompletePendingGroup(t.game, group).error, 0);
  EXPECT_EQ(t.files.FilesIn("g/SAVES"), kOld);
}

}  // namespace
}  // namespace korqun
