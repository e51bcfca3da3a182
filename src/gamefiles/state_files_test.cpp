// The state files' owner: every change hands UNDO the file as the running
// turn found it, from what its readers read whole on the way or else from a
// read of its own, and UNDO's put-back restores exactly that.
#include "gamefiles/state_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "gamefiles/game.h"
#include "gamefiles/transfer.h"
#include "gamefiles/turn_history.h"
#include "support/test_game.h"

namespace korqun {
namespace {

constexpr const char* kInventory = "./g/inv.qun";
constexpr const char* kTimers = "./g/tim.qun";
// The label of the operation the state files are opened for: a room's block.
constexpr std::string_view kLabel = "hall.RM";

// A text with NUL bytes in it, whole.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

struct StateFilesTest : ::testing::Test {
  StateFilesTest() {
    t.game.state.gameFolder = "g";
    t.game.state.currentRoom = "hall";
    t.files.AddFile(kInventory, "");
    t.files.AddFile(kTimers, "");
  }
  // Reads the whole inventory, or only its first line, as a turn's reader.
  void ReadInventory(bool toTheEnd) {
    StateFileReader reader(t.game, StateFile::kInventory, kLabel);
    std::string_view line;
    reader.file().NextLine(line);
    while (toTheEnd && reader.file().NextLine(line)) {
    }
  }
  // UNDO typed at a prompt, where the turn loop has begun the turn about to
  // be typed.
  std::optional<PromptSnapshot> Undo() {
    history().BeginTurn(SnapshotOf(t.game.state));
    return history().TakeBack();
  }
  TurnHistory& history() { return *t.game.history; }
  TestGame t{"\n"};  // a key for a failure's message
};

// Whichever way a turn changes a file, and whatever its readers read of it
// first, UNDO gets the file back as the turn found it, a missing one missing.
TEST_F(StateFilesTest, EveryChangeIsTakenBackToWhatTheTurnFound) {
  const std::function<void(Game&)> changes[] = {
      [](Game& game) { AppendStateLine(game, StateFile::kInventory, "rope", kLabel); },
      [](Game& game) {
        StateFileRewrite rewrite(game, StateFile::kInventory, kLabel);
        rewrite.WriteLine("other");
        rewrite.Install();
      },
      [](Game& game) {
        StateFileReplacement inventory(game, StateFile::kInventory, kLabel);
        inventory.WriteLine("loaded");
        StateFileReplacement timers(game, StateFile::kTimers, kLabel);
        timers.WriteLine("09 bell");
        InstallStateFiles(game, &inventory, &timers);
      },
  };
  const struct {
    const char* name;
    std::optional<std::string> found;  // nullopt: no inventory file
    int readFirst;                     // 0: no reader; 1: its first line; 2: all of it
  } cases[] = {
      {"unread", Bytes("lamp\r\n#x\0y\r\n"), 0},
      {"read in part", "lamp\r\nkey\r\n", 1},
      {"read whole", Bytes("lamp\r\n\x1a tail\r\n"), 2},
      {"empty", "", 2},
      {"missing", std::nullopt, 0},
  };
  for (std::size_t change = 0; change < std::size(changes); ++change) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", change " + std::to_string(change));
      history().Clear();
      t.files.AddFile(kTimers, "05 gong\r\n");
      t.files.Erase(kInventory);
      if (c.found) t.files.AddFile(kInventory, *c.found);
      history().BeginTurn(SnapshotOf(t.game.state));
      if (c.readFirst > 0) ReadInventory(c.readFirst == 2);
      history().BeginTurn(SnapshotOf(t.game.state));  // the turn that changes the files
      if (c.readFirst > 0) ReadInventory(c.readFirst == 2);
      if (!c.found && change == 1) continue;  // a rewrite reads the file it replaces
      changes[change](t.game);
      std::optional<PromptSnapshot> earlier = Undo();
      ASSERT_TRUE(earlier && earlier->files[0]);
      EXPECT_EQ(earlier->files[0]->exists, c.found.has_value());
      EXPECT_EQ(earlier->files[0]->bytes, c.found.value_or(""));
      PutBackStateFiles(t.game, earlier->files, kLabel);
      EXPECT_EQ(t.files.File(kInventory), c.found);
      EXPECT_EQ(t.files.File(kTimers), "05 gong\r\n");
      EXPECT_EQ(t.files.FilesIn("g").size(), c.found ? 2u : 1u) << "a temporary was left";
      EXPECT_EQ(t.files.OpenHandles(), 0);
    }
  }
}

// A state file longer than the bound is never held whole, neither by a
// reader's copy nor by the owner's own read.
TEST_F(StateFilesTest, AFileLongerThanTheBoundIsNeverHeldWhole) {
  t.files.SetSizeAtOpen(false);
  t.files.AddFile(kInventory, std::string(2 * TurnHistory::kMostBytes, 'x'));
  history().BeginTurn(SnapshotOf(t.game.state));
  ReadInventory(true);
  const int reads = t.files.Count(FileCall::kRead);
  AppendStateLine(t.game, StateFile::kInventory, "rope", kLabel);
  EXPECT_LE(t.files.Count(FileCall::kRead) - reads,
            static_cast<int>(TurnHistory::kMostBytes / (64 * 1024)) + 2);
  EXPECT_EQ(history().BytesKept(), 0u);
  EXPECT_FALSE(Undo());
}

// A reader that reads the whole file spares the change its own read; one
// that stops early, or reads the file before the turn that changes it, is
// not taken.
TEST_F(StateFilesTest, TakesWhatAReaderReadWhole) {
  const std::string inventory = "lamp\r\n" + std::string(200 * 1024, 'x') + "\r\nrope\r\n";
  const struct {
    const char* name;
    bool readToEnd;
    bool extraOpen;
  } cases[] = {{"whole", true, false}, {"stopped early", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    history().Clear();
    t.files.AddFile(kInventory, inventory);
    history().BeginTurn(SnapshotOf(t.game.state));
    ReadInventory(c.readToEnd);
    const int opens = t.files.Count(FileCall::kOpen);
    AppendStateLine(t.game, StateFile::kInventory, "changed", kLabel);
    // The append's own open, and one more for the owner's read.
    EXPECT_EQ(t.files.Count(FileCall::kOpen) - opens, c.extraOpen ? 2 : 1);
    std::optional<PromptSnapshot> earlier = Undo();
    ASSERT_TRUE(earlier && earlier->files[0]);
    EXPECT_EQ(earlier->files[0]->bytes, inventory);
  }
  // A copy made in one turn is not what the next turn found.
  history().Clear();
  history().BeginTurn(SnapshotOf(t.game.state));
  ReadInventory(true);
  t.files.AddFile(kInventory, "next\r\n");
  history().BeginTurn(SnapshotOf(t.game.state));
  AppendStateLine(t.game, StateFile::kInventory, "last", kLabel);
  history().BeginTurn(SnapshotOf(t.game.state));
  std::optional<PromptSnapshot> earlier = history().TakeBack();
  ASSERT_TRUE(earlier && earlier->files[0]);
  EXPECT_EQ(earlier->files[0]->bytes, "next\r\n");
}

// A state file that has gained a second name (a hard link made while the
// game runs) is not appended to, so that the other name keeps what it
// holds: it is copied with the new line after the old ones.
TEST_F(StateFilesTest, AFileWithASecondNameIsCopiedWithTheLineAtItsEnd) {
  const struct {
    StateFile file;
    const char* path;
    const char* old;
    const char* line;
  } cases[] = {
      {StateFile::kInventory, kInventory, "kitbag\r\nbrass key\r\n", "box of matches"},
      {StateFile::kTimers, kTimers, "05 tide\r\n09 $bell\r\n", "03 gull"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    t.files.AddFile(c.path, c.old);
    t.files.AddHardLink(c.path, "elsewhere/second");
    AppendStateLine(t.game, c.file, c.line, kLabel);
    EXPECT_EQ(t.files.File(c.path), std::string(c.old) + c.line + "\r\n");
    EXPECT_EQ(t.files.File("elsewhere/second"), c.old);
    EXPECT_EQ(t.files.FilesIn("g").size(), 2u) << "a temporary was left";
    EXPECT_EQ(t.files.OpenHandles(), 0);
  }
}

TEST_F(StateFilesTest, AFileThatCannotBeReadIsAFailure) {
  t.files.AddFile(kTimers, "05 bell\r\n");
  history().BeginTurn(SnapshotOf(t.game.state));
  t.files.SetFault({.call = FileCall::kRead, .nth = 1, .error = EIO});
  t.game.ArmReaction(Reaction::kFileError);
  EXPECT_THROW(AppendStateLine(t.game, StateFile::kTimers, "09 gong", kLabel), Transfer);
  EXPECT_EQ(t.Transcript(), "hall.RM file corrupted or not found.\nPress any key to exit...\n");
  EXPECT_EQ(t.files.OpenHandles(), 0);
  EXPECT_EQ(t.files.File(kTimers), "05 bell\r\n");  // not changed
}

}  // namespace
}  // namespace korqun
