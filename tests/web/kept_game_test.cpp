// The game a web page keeps across a reload, without a browser: taken at a
// prompt through the web console, stored as bytes, and gone on with in a new
// run over a fresh copy of the game folder.
#include "shell/kept_game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/plain/plain_console.h"
#include "console/web/web_console.h"
#include "gamefiles/game.h"
#include "gamefiles/load_game.h"
#include "shell/driver.h"
#include "shell/web_file_system.h"
#include "support/game_files.h"
#include "support/kept_game_folder.h"
#include "support/memory_file_system.h"
#include "support/recording_web_page.h"

namespace korqun {
namespace {

void Type(RecordingPage& page, const std::vector<std::string>& typed) {
  for (const std::string& line : typed) {
    page.inputs.push_back(line.empty() ? KeyPress() : LineKey(line));
  }
}

// The game kept at each prompt of a run over the given folder that types
// these lines.
std::vector<KeptGame> KeptAtEachPrompt(RecordingPage& page, MemoryFileSystem& files,
                                       const std::vector<std::string>& typed) {
  Type(page, typed);
  std::vector<KeptGame> kept;
  WebConsole console(page);
  RunOptions options;
  options.watch.atPrompt = [&](Game& played) { kept.push_back(*TakeKeptGame(played)); };
  RunKorqun(console, files, options);
  return kept;
}

TEST(KeptGameTest, GoesOnAtThePromptWhereItWasKept) {
  // The whole game in one run, with the game kept at every prompt.
  const std::vector<std::string> before = {"g", "", "points", "take coin"};
  const std::vector<std::string> after = {"look", "inv", "look", "east", "inv", "win", "n"};
  RecordingPage whole;
  Type(whole, before);
  Type(whole, after);
  MemoryFileSystem wholeFiles = KeptGameFolder();
  std::vector<std::string> kept;  // the bytes kept at each prompt
  std::vector<std::size_t> shownAt;
  int gamesOver = 0;
  {
    WebConsole console(whole);
    RunOptions options;
    options.watch.atPrompt = [&](Game& played) {
      std::optional<KeptGame> game = TakeKeptGame(played);
      ASSERT_TRUE(game.has_value());
      kept.push_back(EncodeKeptGame(*game));
      shownAt.push_back(whole.text.size());
    };
    options.watch.gameOver = [&] { ++gamesOver; };
    EXPECT_EQ(RunKorqun(console, wholeFiles, options).exitStatus, 0);
  }
  ASSERT_EQ(kept.size(), 8u);  // the first room's prompt, then one after each line
  EXPECT_EQ(gamesOver, 1);

  // A reload at the third prompt: a fresh copy of the game, the kept state
  // files put back, and the rest of the typing.
  std::optional<KeptGame> game = DecodeKeptGame(kept[2]);
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->folder, "g");
  EXPECT_EQ(game->snapshot.room, "start");
  EXPECT_EQ(game->snapshot.score, 5);
  EXPECT_EQ(game->snapshot.stepCount, 2);
  MemoryFileSystem files = KeptGameFolder();
  ASSERT_EQ(PutKeptGame(files, *game), 0);
  ASSERT_TRUE(game->snapshot.files[0] && game->snapshot.files[0]->exists);
  EXPECT_EQ(files.File("g/inv.qun"), game->snapshot.files[0]->bytes);
  RecordingPage resumed;
  Type(resumed, after);
  int resumedOver = 0;
  {
    WebConsole console(resumed);
    RunOptions options;
    options.gameAnswer = game->folder;
    options.keptPrompt = game->snapshot;
    options.keptPrompt->files = {};  // put back above
    options.watch.gameOver = [&] { ++resumedOver; };
    EXPECT_EQ(RunKorqun(console, files, options).exitStatus, 0);
  }
  EXPECT_EQ(resumedOver, 1);
  // No banner, no clear, nothing of the description: the status line, then
  // the prompt, and from there on the very dialogue of the run never broken
  // off (the timer rings on the same turn, the steps count on).
  EXPECT_EQ(resumed.events.substr(0, 8), "<status ");
  EXPECT_EQ(resumed.text.substr(0, resumed.text.find('\n') + 1),
            " Start" + std::string(66, ' ') + "| 5/20\n");
  EXPECT_EQ(resumed.text.substr(resumed.text.find('\n') + 1), whole.text.substr(shownAt[2]));
  EXPECT_EQ(resumed.text.find("A bare hall."), std::string::npos);
  EXPECT_NE(resumed.text.find("You are carrying: lamp, coin."), std::string::npos);
  EXPECT_NE(resumed.text.find("The bell rings."), std::string::npos);
}

// The game a host keeps at the prompt UNDO goes back to is the one it kept
// there before: the room, the score, the step count and both state files.
TEST(KeptGameTest, UndoGoesBackToTheGameKeptAtThatPrompt) {
  RecordingPage page;
  MemoryFileSystem files = KeptGameFolder();
  const std::vector<KeptGame> kept = KeptAtEachPrompt(
      page, files, {"g", "", "points", "take coin", "undo", "undo", "undo", "east", "undo", "inv"});
  // The prompts: the first, after points, after take coin, two UNDOs back
  // (a third has nothing to undo and stays at that prompt), east, UNDO back
  // from there, inv.
  ASSERT_EQ(kept.size(), 8u) << page.text;
  EXPECT_EQ(kept[1].snapshot.score, 5);
  EXPECT_NE(kept[2].snapshot.files, kept[1].snapshot.files);
  EXPECT_EQ(kept[3].snapshot, kept[1].snapshot);
  EXPECT_EQ(kept[4].snapshot, kept[0].snapshot);
  EXPECT_EQ(kept[5].snapshot.room, "east");
  EXPECT_EQ(kept[6].snapshot, kept[0].snapshot);
  EXPECT_NE(page.text.find("Nothing to undo."), std::string::npos);
}

TEST(KeptGameTest, BytesComeBackWholeOrNotAtAll) {
  KeptGame game{"my game", {"odd\nroom", -7, 32767}};
  game.snapshot.files = {FileContent{true, std::string("lamp\r\n\0key\r\n", 12)}, FileContent{}};
  const std::string bytes = EncodeKeptGame(game);
  std::optional<KeptGame> back = DecodeKeptGame(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->folder, game.folder);
  EXPECT_EQ(back->snapshot.room, game.snapshot.room);
  EXPECT_EQ(back->snapshot.score, -7);
  EXPECT_EQ(back->snapshot.stepCount, 32767);
  EXPECT_EQ(back->snapshot.files[0], game.snapshot.files[0]);
  EXPECT_EQ(back->snapshot.files[1], FileContent{});
  // Cut anywhere, or with anything after it, it is no kept game.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(DecodeKeptGame(bytes.substr(0, length)).has_value()) << length;
  }
  EXPECT_FALSE(DecodeKeptGame(bytes + "x").has_value());
  std::string otherVersion = bytes;
  otherVersion[otherVersion.find('1')] = '2';
  EXPECT_FALSE(DecodeKeptGame(otherVersion).has_value());
  std::string bigScore = EncodeKeptGame({"g", {"r", 0, 0}});
  bigScore.replace(bigScore.find("1 0\n1 0\n"), 8, "5 40000\n1 0\n");
  EXPECT_FALSE(DecodeKeptGame(bigScore).has_value());
}

TEST(KeptGameTest, AFileThatWasNotThereIsNotThereAgain) {
  MemoryFileSystem files = KeptGameFolder();
  files.AddFile("g/inv.qun", "left\r\n");
  files.AddFile("g/tim.qun", "left\r\n");
  // Member by member: GCC 12 takes the room of an aggregate built in one
  // brace list for uninitialised on the path where a later member throws.
  KeptGame game;
  game.folder = "g";
  game.snapshot.room = "start";
  game.snapshot.files = {FileContent{true, "lamp\r\n"}, FileContent{}};
  ASSERT_EQ(PutKeptGame(files, game), 0);
  EXPECT_EQ(files.File("g/inv.qun"), "lamp\r\n");
  EXPECT_EQ(files.File("g/tim.qun"), std::nullopt);
  // A state file that cannot be read keeps that turn from being kept.
  files.SetFault({.call = FileCall::kRead, .error = EIO});
  PlainConsole plain("", nullptr);
  Game played(plain, files);
  played.state.gameFolder = "g";
  EXPECT_FALSE(TakeKeptGame(played).has_value());
}

TEST(KeptGameTest, AGameOpenInAnotherTabEndsAsAtALockedFolder) {
  MemoryFileSystem disk = KeptGameFolder();
  WebFileSystem files(disk, nullptr, [] { return EWOULDBLOCK; });
  RecordingPage page;
  Type(page, {"g"});
  WebConsole console(page);
  RunEnd end = RunKorqun(console, files, {});
  EXPECT_EQ(end.exitStatus, 1);
  // The native interpreter's answer for a folder another one plays.
  EXPECT_NE(page.text.find("Game recognized. Loading...\n" + std::string(kPlayedElsewhere) + "\n"),
            std::string::npos)
      << page.text;
  EXPECT_EQ(disk.File("g/inv.qun"), std::nullopt);  // nothing was changed
}

TEST(KeptGameTest, AsASavedGameItIsTheGameAtItsPromptInTheFilesSaveWrites) {
  // The game kept at each prompt, and SAVE typed at the third.
  RecordingPage page;
  MemoryFileSystem files = KeptGameFolder();
  const std::vector<KeptGame> kept =
      KeptAtEachPrompt(page, files, {"g", "", "points", "take coin", "save x", "east"});
  ASSERT_GE(kept.size(), 3u);
  const SavedGameFiles saved = SavedGameOf(kept[2]);
  EXPECT_EQ(saved.inventory, files.File("g/SAVES/X.inv"));
  // SAVE's own turn counts a step and ticks the timers; the kept prompt is
  // before that turn.
  EXPECT_EQ(saved.timers, "03 bell\r\n");
  EXPECT_EQ(files.File("g/SAVES/X.tim"), "");
  EXPECT_EQ(files.File("g/SAVES/X.sav"), " 5\r\nstart\r\n 3 \r\n");
  EXPECT_EQ(saved.state, " 5\r\nstart\r\n 2 \r\n");

  // LOAD takes it up as it takes up any saved game; a missing state file
  // is an empty one, and the numbers keep their signed form.
  const SavedGameFiles odd = SavedGameOf({"g", {"east", -7, 12, {FileContent{}, FileContent{}}}});
  EXPECT_EQ(odd.inventory, "");
  EXPECT_EQ(odd.timers, "");
  EXPECT_EQ(odd.state, "-7\r\neast\r\n 12 \r\n");
  MemoryFileSystem fresh = KeptGameFolder();
  fresh.AddFile("g/SAVES/KEPT.inv", saved.inventory);
  fresh.AddFile("g/SAVES/KEPT.tim", saved.timers);
  fresh.AddFile("g/SAVES/KEPT.sav", saved.state);
  RecordingPage loading;
  Type(loading, {"g", "", "load kept", "inv"});
  {
    WebConsole console(loading);
    RunKorqun(console, fresh, {});
  }
  EXPECT_NE(loading.text.find("You are carrying: lamp, coin."), std::string::npos) << loading.text;
  EXPECT_EQ(loading.statusRows.back(), " Start" + std::string(66, ' ') + "| 5/20  ");
}

}  // namespace
}  // namespace korqun
