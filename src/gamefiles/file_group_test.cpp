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
      std::vector<std::unique_ptr<FileReplacement>> members;
      const char* extensions[] = {"inv", "tim", "sav"};
      for (std::size_t i = 0; i < 3; ++i) {
        members.push_back(std::make_unique<FileReplacement>(
            t.game, SavedGamePath("g", "A", extensions[i]), group.temporaries[i]));
        members.back()->WriteLine(std::string("new ") + extensions[i]);
      }
      EXPECT_EQ(InstallGroup(t.game, group, {members[0].get(), members[1].get(), members[2].get()}),
                0);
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

}  // namespace
}  // namespace korqun
