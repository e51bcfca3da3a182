/*
 * Runs the store on an in-memory file system and checks what a later run would read back. The
 * tests cover the normal course of a game, a journal cut at each length or damaged, and recovery
 * from a failed write or a long journal. Turn builds a prompt whose files are unchanged, WithFiles
 * adds both files, and ExpectTurn compares all but the window, which the tests check separately
 * where it matters.
 */
#include "shell/kept_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/plain/plain_console.h"
#include "gamefiles/state_folder.h"
#include "support/memory_file_system.h"

namespace korqun {

// What a failing check shows of a step.
static void PrintTo(const ScreenStep& step, std::ostream* out) {
  *out << static_cast<char>(step.kind) << " \"" << step.text << "\" \"" << step.scorePart << "\" "
       << step.rows << " " << step.column;
}

namespace {

const std::string kStateHome = "/state";
const std::string kGame = "/games/g";
// Written without the leading slash of kStateHome, as the memory file system is asked for it.
const std::string kJournal = "state/korqun/" + StateFolderName(kGame) + "/kept/game";

PromptSnapshot Turn(std::string room, std::int16_t score, std::int16_t steps) {
  PromptSnapshot turn;
  turn.room = std::move(room);
  turn.score = score;
  turn.stepCount = steps;
  return turn;
}

PromptSnapshot WithFiles(PromptSnapshot turn, std::optional<std::string> inventory,
                         std::string timers) {
  // An absent inventory is still a value, with exists false, so Keep sees both files as given.
  turn.files[0] = inventory ? FileContent{true, *inventory} : FileContent{};
  turn.files[1] = FileContent{true, std::move(timers)};
  return turn;
}

// A run's screen over plain lines that nobody reads.
struct Screen {
  Screen() : keeper(std::make_unique<PlainConsole>("", nullptr)) {}
  ScreenKeeper keeper;
};

void ExpectTurn(const std::optional<PromptSnapshot>& kept, const PromptSnapshot& turn) {
  // Stops this helper before kept is dereferenced; the calling test itself runs on.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->room, turn.room);
  EXPECT_EQ(kept->score, turn.score);
  EXPECT_EQ(kept->stepCount, turn.stepCount);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(kept->files[i]);
    ASSERT_TRUE(turn.files[i]);
    EXPECT_EQ(kept->files[i]->exists, turn.files[i]->exists);
    EXPECT_EQ(kept->files[i]->bytes, turn.files[i]->bytes);
  }
}

TEST(KeptStoreTest, EachPromptIsOneWriteAndTheLastOneIsReadBack) {
  MemoryFileSystem files;
  Screen screen;
  std::unique_ptr<KeptStore> store = KeptStore::Open(files, kStateHome, kGame);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->Read());
  // Another run finds the store held.
  EXPECT_FALSE(KeptStore::Open(files, kStateHome, kGame));

  screen.keeper.ClearWindow();
  screen.keeper.DrawStatusLine({"Hall", "| 0/10 ", 73});
  screen.keeper.PrintLine("A hall.");
  const PromptSnapshot first = WithFiles(Turn("hall", 0, 0), std::nullopt, "");
  store->Keep(first, screen.keeper);
  ExpectTurn(store->Read(), first);

  // Counted after the first Keep, which writes the journal anew, and after the Read, since both
  // open files.
  const int writes = files.Count(FileCall::kWrite);
  const int opens = files.Count(FileCall::kOpen);
  for (std::int16_t step = 1; step <= 3; ++step) {
    screen.keeper.PrintLine("Turn " + std::to_string(step) + ".");
    store->Keep(Turn("hall", 5, step), screen.keeper);
  }
  EXPECT_EQ(files.Count(FileCall::kWrite), writes + 3);
  // No new open means that the three prompts went through the handle held open; the check stands
  // before the next Read, which opens one.
  EXPECT_EQ(files.Count(FileCall::kOpen), opens);
  std::optional<PromptSnapshot> kept = store->Read();
  ExpectTurn(kept, WithFiles(Turn("hall", 5, 3), std::nullopt, ""));
  EXPECT_EQ(kept->window, screen.keeper.Window());

  // Files that changed are kept with the prompt that gives them.
  const PromptSnapshot changed = WithFiles(Turn("cellar", 5, 4), "lamp\r\n", "bell    3\r\n");
  screen.keeper.ClearWindow();
  store->Keep(changed, screen.keeper);
  store->Keep(Turn("cellar", 5, 5), screen.keeper);
  ExpectTurn(store->Read(), WithFiles(Turn("cellar", 5, 5), "lamp\r\n", "bell    3\r\n"));

  store->Drop();
  EXPECT_FALSE(store->Read());
  EXPECT_FALSE(files.File(kJournal));
  // Dropped, the store needs the files again before it keeps a prompt.
  store->Keep(Turn("cellar", 5, 6), screen.keeper);
  // Keep returned early for want of files, so no journal was made.
  EXPECT_FALSE(store->Read());
  store->Keep(first, screen.keeper);
  ExpectTurn(store->Read(), first);
  store.reset();
  EXPECT_TRUE(KeptStore::Open(files, kStateHome, kGame));  // the lock went with it
}

TEST(KeptStoreTest, AJournalCutShortGivesThePromptBeforeTheCut) {
  MemoryFileSystem files;
  Screen screen;
  std::unique_ptr<KeptStore> store = KeptStore::Open(files, kStateHome, kGame);
  ASSERT_TRUE(store);
  std::vector<std::size_t> ends;  // where each prompt's entries end
  std::vector<PromptSnapshot> turns;
  for (std::int16_t step = 0; step < 3; ++step) {
    screen.keeper.Print("Hero");
    screen.keeper.PrintLine("> step " + std::to_string(step));
    screen.keeper.DrawStatusLine({"Hall", "| 0/10 ", 73});
    screen.keeper.MoveCursor(screen.keeper.CursorRow(), 1);
    turns.push_back(WithFiles(Turn("hall", step, step), "key" + std::to_string(step), "x"));
    store->Keep(turns.back(), screen.keeper);
    // The first length includes the header and the full window; each later one adds just what its
    // prompt appended.
    ends.push_back(files.File(kJournal)->size());
  }
  const std::string journal = *files.File(kJournal);
  // Each length is tried, from nothing to the whole journal. A cut at ends[0] gives turns[0], one
  // byte less gives nothing, and a cut between ends[0] and ends[1] still gives turns[0].
  for (std::size_t cut = 0; cut <= journal.size(); ++cut) {
    std::optional<PromptSnapshot> kept = ParseKeptJournal(journal.substr(0, cut));
    std::size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    if (whole == 0) {
      EXPECT_FALSE(kept) << cut;
    } else {
      ExpectTurn(kept, turns[whole - 1]);
    }
  }
  // Damage inside it: what stands before the damage is taken.
  std::string damaged = journal;
  // ends[1] is the first byte of the third prompt's entries, a letter; the byte after it belongs
  // to that entry's fields. The third prompt is lost and the second stands.
  damaged[ends[1] + 1] = '?';
  ExpectTurn(ParseKeptJournal(damaged), turns[1]);
  // The header is 23 bytes long, so only its number differs and the entries behind it are
  // unchanged.
  EXPECT_FALSE(ParseKeptJournal("Kor-QUN kept journal 2\n" + journal.substr(23)));
}

TEST(KeptStoreTest, AFailedWriteOrALongJournalIsWrittenAnew) {
  MemoryFileSystem files;
  Screen screen;
  std::unique_ptr<KeptStore> store = KeptStore::Open(files, kStateHome, kGame);
  ASSERT_TRUE(store);
  store->Keep(WithFiles(Turn("hall", 0, 0), "", ""), screen.keeper);
  // The first Keep has left the journal open, so the fault strikes an append and not a new
  // journal.
  files.SetFault({.call = FileCall::kWrite, .error = ENOSPC});
  screen.keeper.PrintLine("Lost.");
  store->Keep(Turn("hall", 0, 1), screen.keeper);
  // The failed prompt must not show, nor harm the one before it.
  ExpectTurn(store->Read(), WithFiles(Turn("hall", 0, 0), "", ""));
  files.ClearFaults();
  screen.keeper.PrintLine("Kept.");
  // This prompt gives no files, yet the journal is written anew: they come from the store's own
  // copy of the first prompt's files.
  store->Keep(Turn("hall", 0, 2), screen.keeper);
  std::optional<PromptSnapshot> kept = store->Read();
  ExpectTurn(kept, WithFiles(Turn("hall", 0, 2), "", ""));
  EXPECT_EQ(kept->window, screen.keeper.Window());  // "Lost." too: the window is written whole

  // A long stay in one room: the journal is written anew from the window
  // and does not grow with the turns.
  const std::string line(200, 'x');
  // 4997 prompts of at least 200 bytes each come to 999400 bytes, well over the limit of 562144
  // checked below, so the test fails if the journal only ever grows.
  for (std::int16_t step = 3; step < 5000; ++step) {
    screen.keeper.PrintLine(line);
    store->Keep(Turn("hall", 0, step), screen.keeper);
  }
  EXPECT_LT(files.File(kJournal)->size(), KeptStore::kLongJournal + 300 * 1000);
  kept = store->Read();
  ExpectTurn(kept, WithFiles(Turn("hall", 0, 4999), "", ""));
  EXPECT_EQ(kept->window, screen.keeper.Window());
}

}  // namespace
}  // namespace korqun
