// The turn history: what a turn taken back restores, and its bounds in turns
// and in bytes. The turns change the state files through their owner
// (gamefiles/state_files.h), which hands them over to the history.
#include "gamefiles/turn_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamefiles/game.h"
#include "gamefiles/state_files.h"
#include "support/test_game.h"

namespace korqun {
namespace {

constexpr const char* kInventory = "./g/inv.qun";
constexpr const char* kTimers = "./g/tim.qun";

struct HistoryTest : ::testing::Test {
  HistoryTest() {
    t.game.state.gameFolder = "g";
    t.game.state.currentRoom = "hall";
    t.files.AddFile(kInventory, "");
    t.files.AddFile(kTimers, "");
  }
  // The running turn changes a state file to `after`.
  void Change(StateFile file, const std::string& after) {
    StateFileReplacement replacement(t.game, file, "hall.RM");
    replacement.Write(after);
    InstallStateFiles(t.game, file == StateFile::kInventory ? &replacement : nullptr,
                      file == StateFile::kTimers ? &replacement : nullptr);
  }
  // A turn at the given step that changes the inventory to `after`.
  void TurnChangingInventory(std::int16_t step, const std::string& after) {
    t.game.state.stepCount = step;
    history().BeginTurn(SnapshotOf(t.game.state));
    Change(StateFile::kInventory, after);
  }
  // UNDO typed at a prompt, where the turn loop has begun the turn about to
  // be typed; after an undo the prompt it goes back to begins one again.
  std::optional<PromptSnapshot> Undo() {
    history().BeginTurn(SnapshotOf(t.game.state));
    return history().TakeBack();
  }
  TurnHistory& history() { return *t.game.history; }
  TestGame t{"\n"};  // a key for a failure's message
};

TEST_F(HistoryTest, TakesBackTheFilesAsThePreviousTurnFoundThem) {
  t.game.state.score = 3;
  TurnChangingInventory(1, "lamp\r\n");
  t.game.state.score = 8;
  TurnChangingInventory(2, "lamp\r\nrope\r\n");
  t.game.state.stepCount = 3;
  t.game.state.currentRoom = "cellar";
  std::optional<PromptSnapshot> earlier = Undo();
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->score, 8);
  EXPECT_EQ(earlier->stepCount, 2);
  EXPECT_EQ(earlier->room, "hall");
  ASSERT_TRUE(earlier->files[0]);
  EXPECT_EQ(earlier->files[0]->bytes, "lamp\r\n");
  EXPECT_FALSE(earlier->files[1]);  // no turn changed it: as it is now
  // Once more: the turn before.
  t.files.AddFile(kInventory, "lamp\r\n");
  earlier = Undo();
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->stepCount, 1);
  EXPECT_EQ(earlier->score, 3);
  ASSERT_TRUE(earlier->files[0]);
  EXPECT_EQ(earlier->files[0]->bytes, "");
  EXPECT_FALSE(earlier->files[1]);
  t.files.AddFile(kInventory, "");
  // Nothing before the first turn, however often UNDO is typed at its
  // prompt; the turn played there is then kept as any other.
  history().BeginTurn(SnapshotOf(t.game.state));
  EXPECT_FALSE(history().TakeBack());
  EXPECT_FALSE(history().TakeBack());
  EXPECT_EQ(history().TurnsKept(), 0u);
  Change(StateFile::kInventory, "key\r\n");
  earlier = Undo();
  ASSERT_TRUE(earlier && earlier->files[0]);
  EXPECT_EQ(earlier->files[0]->bytes, "");
  EXPECT_EQ(history().BytesKept(), 0u);
}

// A file changed by the running turn as well as by the turn taken back is put
// back as the turn taken back found it, not as the running turn found it: a
// timer that turn started must not come back.
TEST_F(HistoryTest, AFileIsTakenBackAsThePromptSnapshotFoundIt) {
  const struct {
    const char* name;
    bool previousChanges;
    bool runningChanges;
  } cases[] = {{"previous turn", true, false},
               {"running turn", false, true},
               {"both", true, true},
               {"neither", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    history().Clear();
    t.files.AddFile(kTimers, "01 old\r\n");
    history().BeginTurn(SnapshotOf(t.game.state));
    if (c.previousChanges) Change(StateFile::kTimers, "02 bell\r\n");
    history().BeginTurn(SnapshotOf(t.game.state));
    if (c.runningChanges) Change(StateFile::kTimers, "03 gong\r\n");
    std::optional<PromptSnapshot> earlier = history().TakeBack();
    ASSERT_TRUE(earlier);
    if (c.previousChanges || c.runningChanges) {
      ASSERT_TRUE(earlier->files[1]);
      EXPECT_EQ(earlier->files[1]->bytes, "01 old\r\n");
    } else {
      EXPECT_FALSE(earlier->files[1]);
    }
  }
}

// The snapshot a turn begins with is the one UNDO hands back for its
// prompt, whatever it holds; the history keeps no window.
TEST_F(HistoryTest, ASnapshotComesBackAsItWentIn) {
  const FileContent absent;
  const struct {
    const char* name;
    PromptSnapshot in;
  } cases[] = {
      {"no files", {"hall", 3, 7}},
      {"both files", {"cellar", -5, 12, {FileContent{true, "lamp\r\n"}, FileContent{true, ""}}}},
      {"a file not there, one left out", {"attic", 0, 0, {absent, std::nullopt}}},
      {"any bytes",
       {"odd\nroom",
        INT16_MIN,
        INT16_MAX,
        {std::nullopt, FileContent{true, std::string("-\n\0t1 x\r\n", 9)}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    history().Clear();
    PromptSnapshot withWindow = c.in;
    withWindow.window = {ScreenStep::Printed("A hall."),
                         ScreenStep::Of(ScreenStep::Kind::kLineEnd)};
    history().BeginTurn(withWindow);
    EXPECT_EQ(Undo(), c.in);
  }
}

TEST_F(HistoryTest, KeepsAtMostAHundredTurns) {
  for (std::int16_t step = 0; step < 150; ++step) {
    t.game.state.stepCount = step;
    history().BeginTurn(SnapshotOf(t.game.state));
  }
  EXPECT_EQ(history().TurnsKept(), TurnHistory::kMostTurns);
  // The UNDO lines take back the turns of steps 149 down to 50.
  for (int undone = 1; undone <= 100; ++undone) {
    std::optional<PromptSnapshot> earlier = Undo();
    ASSERT_TRUE(earlier) << undone;
    EXPECT_EQ(earlier->stepCount, 150 - undone);
  }
  EXPECT_FALSE(Undo());
}

TEST_F(HistoryTest, DropsTheOldestTurnsBeyondFourMebibytes) {
  const std::string big(100 * 1024, 'x');
  for (std::int16_t step = 0; step < 60; ++step) TurnChangingInventory(step, big);
  // As many turns of 100 KiB (and their room names) as fit, the running one included.
  const std::size_t perTurn = big.size() + std::string("hall").size();
  const std::size_t fit = TurnHistory::kMostBytes / perTurn;
  EXPECT_LE(history().BytesKept(), TurnHistory::kMostBytes);
  EXPECT_EQ(history().TurnsKept(), fit - 1);  // the running turn not yet
  std::size_t undone = 0;
  while (Undo()) ++undone;
  EXPECT_EQ(undone, fit);
}

TEST_F(HistoryTest, ATurnTooBigForTheBoundCannotBeTakenBack) {
  TurnChangingInventory(1, std::string(TurnHistory::kMostBytes + 1, 'x'));
  TurnChangingInventory(2, "lamp\r\n");  // finds more than the bound holds
  EXPECT_EQ(history().TurnsKept(), 0u);
  EXPECT_EQ(history().BytesKept(), 0u);
  t.game.state.stepCount = 3;
  EXPECT_FALSE(Undo());
  // The turn played at that prompt is kept as usual.
  Change(StateFile::kInventory, "rope\r\n");
  std::optional<PromptSnapshot> earlier = Undo();
  ASSERT_TRUE(earlier && earlier->files[0]);
  EXPECT_EQ(earlier->stepCount, 3);
  EXPECT_EQ(earlier->files[0]->bytes, "lamp\r\n");
}

}  // namespace
}  // namespace korqun
