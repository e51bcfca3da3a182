// A snapshot of the game at a prompt (gamefiles/prompt_snapshot.h) comes back
// whole from each form a host keeps it in: the page's stored bytes
// (kept_game.h) and the terminal's journal (kept_store.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/plain/plain_console.h"
#include "shell/kept_game.h"
#include "shell/kept_store.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

struct Case {
  const char* name;
  PromptSnapshot snapshot;  // both state files given, as every host takes them
};

// Bytes that look like the forms' own marks, files that are not there or
// empty, and the numbers' edges.
std::vector<Case> Cases() {
  const FileContent absent;
  const FileContent empty{true, ""};
  return {
      {"a new game", {"start", 0, 0, {empty, empty}}},
      {"files not there", {"hall", 5, 3, {absent, absent}}},
      {"one of each", {"cellar", 12, 40, {FileContent{true, "lamp\r\nrope\r\n"}, absent}}},
      {"marks as bytes",
       {"3 x\nt",
        -1,
        1,
        {FileContent{true, "-\n"}, FileContent{true, std::string("t5 hall\n\0f-\n", 12)}}}},
      {"the numbers' edges", {"r", INT16_MIN, INT16_MAX, {empty, FileContent{true, "-"}}}},
      {"a long file", {"big", 1, 2, {FileContent{true, std::string(300 * 1024, 'x')}, empty}}},
  };
}

TEST(KeptSnapshotTest, ThePageBytesGiveBackTheSnapshot) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const KeptGame kept{"my game", c.snapshot};
    std::optional<KeptGame> back = DecodeKeptGame(EncodeKeptGame(kept));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->folder, kept.folder);
    EXPECT_EQ(back->snapshot, c.snapshot);
  }
}

TEST(KeptSnapshotTest, TheJournalGivesBackTheSnapshotWithItsWindow) {
  MemoryFileSystem files;
  std::unique_ptr<KeptStore> store = KeptStore::Open(files, "/state", "/games/g");
  ASSERT_TRUE(store);
  ScreenKeeper screen(std::make_unique<PlainConsole>("", nullptr));
  screen.DrawStatusLine({"Hall", "| 0/10 ", 73});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    screen.PrintLine(std::string("Before ") + c.name + ".");
    store->Keep(c.snapshot, screen);
    PromptSnapshot expected = c.snapshot;
    expected.window = screen.Window();
    EXPECT_EQ(store->Read(), expected);
  }
}

}  // namespace
}  // namespace korqun
