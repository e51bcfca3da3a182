// The game a terminal keeps, played in-process over plain lines: a run cut
// off at a prompt, a run that goes on with it, and the ways a kept game is
// dropped.
#include "shell/kept_terminal_game.h"

#include <gtest/gtest.h>

#include <string>

#include "console/plain/plain_console.h"
#include "gamefiles/state_folder.h"
#include "gamefiles/transfer.h"
#include "shell/driver.h"
#include "support/game_files.h"
#include "support/kept_game_folder.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

const std::string kStateHome = "/state";

struct Played {
  std::string shown;
  RunEnd end;
};

// One run in a terminal: what it showed and how it ended. The input ends
// after the lines given, as a closed terminal ends it.
Played Play(MemoryFileSystem& files, const std::string& typed) {
  Played played;
  WriteWatch watch(files);
  ScreenKeeper screen(std::make_unique<PlainConsole>(typed, &played.shown));
  KeptTerminalGame kept(files, watch, screen, kStateHome, {});
  RunOptions options;
  options.gameChosen = [&kept](korqun::Game& game) { return kept.GameChosen(game); };
  options.watch.atPrompt = [&kept](korqun::Game& game) { kept.AtPrompt(game); };
  options.watch.gameOver = [&kept] { kept.GameOver(); };
  played.end = RunKorqun(screen, watch, options);
  kept.RunEnded(played.end);
  return played;
}

bool Asks(const Played& played) {
  return played.shown.find(kGoOnQuestion) != std::string::npos;
}

std::size_t NthPrompt(const std::string& shown, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = shown.find("Hero> ", at + (i > 0 ? 1 : 0));
  return at;
}

TEST(KeptTerminalGameTest, GoesOnAtThePromptWhereTheRunWasCutOff) {
  const std::string start = "g\n\npoints\ntake coin\n";
  const std::string after = "inv\nlook\ninv\n";
  MemoryFileSystem wholeFiles = KeptGameFolder();
  const Played whole = Play(wholeFiles, start + after);

  MemoryFileSystem files = KeptGameFolder();
  const Played cut = Play(files, start);
  EXPECT_TRUE(cut.end.consoleClosed);
  EXPECT_FALSE(Asks(cut));
  // A turn begun after the last prompt changed the inventory: the prompt is
  // gone on with as it was.
  files.AddFile("g/inv.qun", "lamp\r\ncoin\r\njunk\r\n");
  const Played resumed = Play(files, "g\ny\n" + after);

  // The question after the start prompt, the screen as it was at that
  // prompt, its status line drawn again, and from there on the very
  // dialogue of the run never cut off.
  const std::size_t room = whole.shown.find("Press any key...\n") + 17;
  const std::size_t third = NthPrompt(whole.shown, 3);
  const std::string status = " Start" + std::string(66, ' ') + "| 5/20\n";
  EXPECT_EQ(resumed.shown, whole.shown.substr(0, whole.shown.find("Game recognized")) +
                               std::string(kGoOnQuestion) + "y\n" +
                               whole.shown.substr(room, third - room) + status +
                               whole.shown.substr(third));
  EXPECT_NE(resumed.shown.find("You are carrying: lamp, coin.\n"), std::string::npos);
  EXPECT_NE(resumed.shown.find("The bell rings."), std::string::npos);
  EXPECT_EQ(files.File("g/inv.qun"), wholeFiles.File("g/inv.qun"));
  EXPECT_EQ(files.File("g/tim.qun"), wholeFiles.File("g/tim.qun"));
}

// The kept state files are put back as the game opens, before its room: a
// failure there names the game's descriptor, and the run ends as a file
// error.
TEST(KeptTerminalGameTest, StateFilesThatCannotBePutBackNameTheDescriptor) {
  MemoryFileSystem files = KeptGameFolder();
  Play(files, "g\n\npoints\n");
  files.SetFault({.call = FileCall::kOpen,
                  .paths = [](const std::string& path) { return path.ends_with("/tmpinv"); }});
  const Played resumed = Play(files, "g\ny\n\n");
  EXPECT_TRUE(files.Injected());
  // Below the window brought back, in place of the prompt.
  EXPECT_TRUE(resumed.shown.ends_with(
      "Scored.\n\nINT.QUN file corrupted or not found.\nPress any key to exit...\n"))
      << resumed.shown;
  EXPECT_EQ(resumed.end.exitStatus, kExitFailure);
}

TEST(KeptTerminalGameTest, TheGameIsDroppedWhenItIsOverOrNotWanted) {
  const struct {
    std::string name;
    std::string typed;  // the run after one that was cut off at a prompt
    bool askedNext;     // whether the run after it asks again
  } cases[] = {
      {"the input ends at a prompt", "g\ny\npoints\n", true},
      {"a hang-up in the question", "g\n", true},
      {"QUIT", "g\ny\nquit\n", false},
      {"won and not started again", "g\ny\neast\nwin\nn\n", false},
      {"a new game", "g\nn\n", false},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files = KeptGameFolder();
    Play(files, "g\n\npoints\n");
    const Played played = Play(files, c.typed);
    EXPECT_TRUE(Asks(played)) << c.name;
    EXPECT_EQ(Asks(Play(files, "g\n\n")), c.askedNext) << c.name;
  }
  // Asked again until it is answered Y or N; N is a new game.
  MemoryFileSystem files = KeptGameFolder();
  Play(files, "g\n\npoints\n");
  const Played fresh = Play(files, "g\nmaybe\nn\n\n");
  const std::string question(kGoOnQuestion);
  EXPECT_NE(fresh.shown.find(question + "maybe\n" + question + "n\nGame recognized. Loading..."),
            std::string::npos)
      << fresh.shown;
}

TEST(KeptTerminalGameTest, AGameKeptByAnotherRunIsNeitherAskedAboutNorKept) {
  MemoryFileSystem files = KeptGameFolder();
  Play(files, "g\n\npoints\n");
  std::string real;
  ASSERT_EQ(files.RealPath("./g", real), 0);
  {
    std::unique_ptr<KeptStore> other = KeptStore::Open(files, kStateHome, real);
    ASSERT_TRUE(other);
    const Played played = Play(files, "g\n\ntake coin\n");
    EXPECT_FALSE(Asks(played));
  }
  // The other run's game is still kept, as it was.
  const Played after = Play(files, "g\ny\ninv\n");
  EXPECT_NE(after.shown.find("Hero> points\n"), std::string::npos) << after.shown;
  EXPECT_EQ(after.shown.find("take coin"), std::string::npos) << after.shown;
  EXPECT_NE(after.shown.find("You are carrying: lamp.\n"), std::string::npos);
  // A folder that holds no game is not kept at all.
  files.AddFolder("empty");
  EXPECT_FALSE(Asks(Play(files, "empty\n\n")));
  EXPECT_FALSE(files.HasFolder("state/korqun/" + StateFolderName("/empty")));
}

}  // namespace
}  // namespace korqun
