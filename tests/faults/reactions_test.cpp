// Which reaction a failure meets, in whole games: "Game not found" only while
// the descriptor is opened, a file error for what fails once it is open; a
// LOAD that finds no saved game leaves its reaction armed until the next
// command's timer check or UNDO check; SAVE's own reaction ends with SAVE.
// And which file a file error names: the file of the operation that runs, or
// for the item and timer operations, SAVE, LOAD, UNDO and QUIT, the file last
// named before them (the room file, ACT.QUN, INV.QUN, or tim.qun once timers
// were removed), also across a turn and a failed SAVE or LOAD.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "console/forwarding_console.h"
#include "console/plain/plain_console.h"
#include "shell/driver.h"
#include "support/game_files.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

MemoryFileSystem MakeGame() {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  files.AddFile("g/int.qun", Lines({"[KORQUN]", "Test", "start", "Hero", "100"}));
  files.AddFile("g/act.qun", Lines({"[ACTION]", "@JUMP", "SITEM boots", "SAY Boing.", "END",
                                    "[TIMER]", "&$glow", "SITEM glow", "END"}));
  // One block a line.
  files.AddFile("g/rooms/start.rm",
                Lines({"[KORQUN ROOM]", "Start", "&DESC", "Start room.", "%T 50 bell", "%H"}) +
                    Lines({"[ACTION]", "@GET", "SITEM lamp", "SAY Got it.", "END"}) +
                    Lines({"@STOP", "DISTIMER bell", "SITEM coin", "END"}) +
                    Lines({"@ARM", "TIMER 02 fuse", "SAY Armed.", "END"}) +
                    Lines({"@LIGHT", "TIMER 01 $glow", "SAY Lit.", "END"}) +
                    Lines({"@EAST", "GOTO hall", "END"}) +
                    Lines({"[TIMER]", "&fuse", "SITEM ash", "SAY Fizz.", "END"}));
  files.AddFile("g/rooms/hall.rm",
                Lines({"[KORQUN ROOM]", "Hall", "&DESC", "%G torch", "A hall.", "%H"}));
  return files;
}

// Opens the file system's window once the console has printed `opener`, so
// that a fault counted in the window fires after that moment.
class WindowConsole final : public ForwardingConsole {
 public:
  WindowConsole(Console& console, MemoryFileSystem& files, std::string opener)
      : ForwardingConsole(console), files_(files), opener_(std::move(opener)) {}
  void PrintLine(std::string_view text) override {
    Wrapped().PrintLine(text);
    if (!opener_.empty() && text.starts_with(opener_)) files_.OpenWindow();
  }

 private:
  MemoryFileSystem& files_;
  std::string opener_;
};

struct ReactionCase {
  const char* what;
  const char* typed;
  const char* opener;  // the fault counts from this message on; "" from the start
  FileCall call;
  const char* path;  // the end of the failing call's path
  int error;
  const char* shownLast;  // how the transcript ends
  int status;
  bool saveFails = false;  // the SAVE typed fails at its first temporary
  bool lasting = false;    // the fault fires at every matching call from the first on
};

const ReactionCase kCases[] = {
    {"the descriptor cannot be opened", "g\n\n", "", FileCall::kOpen, "/int.qun", EACCES,
     "Game not found\nPress any key to exit...\n", 1},
    {"the descriptor cannot be read once open", "g\n\n", "", FileCall::kRead, "/int.qun", EIO,
     "INT.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a LOAD that found no saved game, the timer file cannot be opened",
     "g\n\nload nosuch\nlook\nget\n\n", "Savegame not found", FileCall::kOpen, "/tim.qun", EIO,
     "Hero> look\nSavegame not found or corrupt.\n\nHero> get\nGot it.\n\nHero> \nHero> \n", 0},
    {"after a LOAD that found no saved game, the timer file cannot be read",
     "g\n\nload nosuch\nlook\nget\n\n", "Savegame not found", FileCall::kRead, "/tim.qun", EIO,
     "Hero> look\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a LOAD that found no saved game, UNDO's check cannot read the room",
     "g\n\nload nosuch\nundo\n\n", "Savegame not found", FileCall::kRead, "/start.rm", EIO,
     "Hero> undo\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a SAVE that failed, the timer file cannot be opened", "g\n\nsave a\nlook\n\n",
     "Game not saved", FileCall::kOpen, "/tim.qun", EIO,
     "Hero> look\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1, true},
    // The file a file error names.
    {"a room block's item command cannot open the inventory", "g\n\nget\n\n", "Start room.",
     FileCall::kOpen, "/inv.qun", EIO,
     "Hero> get\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after DISTIMER, the block's item command cannot open the inventory", "g\n\nstop\n\n",
     "Start room.", FileCall::kOpen, "/inv.qun", EIO,
     "Hero> stop\ntim.qun file corrupted or not found.\nPress any key to exit...\n", 1},
    {"INV cannot open the inventory", "g\n\ninv\n\n", "Start room.", FileCall::kOpen, "/inv.qun",
     EIO, "Hero> inv\nINV.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after INV, QUIT cannot remove the inventory", "g\n\ninv\nquit\n\n", "You are carrying",
     FileCall::kRemove, "/inv.qun", EIO,
     "Hero> quit\nINV.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a block of the global actions, a room timer's item command cannot open the inventory",
     "g\n\narm\njump\nlook\n\n", "Boing.", FileCall::kOpen, "/inv.qun", EIO,
     "Hero> look\nACT.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"a global timer's item command cannot open the inventory", "g\n\nlight\nlook\n\n", "Lit.",
     FileCall::kOpen, "/inv.qun", EIO,
     "Hero> look\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a timer has fired, QUIT cannot remove the inventory", "g\n\narm\nlook\nquit\n\n",
     "Fizz.", FileCall::kRemove, "/inv.qun", EIO,
     "Fizz.\ntim.qun file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a SAVE that failed once a timer had fired, the timer file cannot be opened",
     "g\n\narm\nlook\nsave a\nlook\n\n", "Game not saved", FileCall::kOpen, "/tim.qun", EIO,
     "Hero> look\ntim.qun file corrupted or not found.\nPress any key to exit...\n", 1, true},
    {"after a GOTO and a SAVE that failed, the timer file cannot be opened",
     "g\n\neast\nsave a\nlook\n\n", "Game not saved", FileCall::kOpen, "/tim.qun", EIO,
     "Hero> look\nhall.RM file corrupted or not found.\nPress any key to exit...\n", 1, true},
    {"after INV, LOAD's install of the state files fails past its point of no return",
     "g\n\ninv\nsave a\nload a\n\n", "Game saved as", FileCall::kRename, "g/inv.qun", EIO,
     "Hero> load a\nINV.QUN file corrupted or not found.\nPress any key to exit...\n", 1, false,
     true},
    {"after INV and a LOAD that found no saved game, the timer file cannot be read",
     "g\n\ninv\nload nosuch\nlook\n\n", "Savegame not found", FileCall::kRead, "/tim.qun", EIO,
     "Hero> look\nINV.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a block of the global actions, UNDO cannot put the inventory back",
     "g\n\njump\nundo\n\n", "Boing.", FileCall::kOpen, "/tmpinv", EIO,
     "Hero> undo\nACT.QUN file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a GOTO, the new room's description cannot open the inventory", "g\n\neast\n\n",
     "Start room.", FileCall::kOpen, "/inv.qun", EIO,
     "hall.RM file corrupted or not found.\nPress any key to exit...\n", 1},
};

TEST(ReactionTest, EachFailureMeetsTheReactionArmedAtItsMoment) {
  for (const ReactionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files = MakeGame();
    const std::string path = c.path;
    files.SetFault({.call = c.call,
                    .error = c.error,
                    .lasting = c.lasting,
                    .onlyInWindow = c.opener[0] != '\0',
                    .paths = [path](const std::string& p) { return p.ends_with(path); }});
    if (c.saveFails) {
      files.AddFault({.call = FileCall::kOpen, .error = EACCES, .paths = [](const std::string& p) {
                        return p.ends_with("/SAVES/tmpinv");
                      }});
    }
    std::string transcript;
    PlainConsole plain(c.typed, &transcript);
    WindowConsole console(plain, files, c.opener);
    const int status = RunKorqun(console, files, {}).exitStatus;
    plain.Flush();
    EXPECT_TRUE(files.Injected());
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(transcript.ends_with(c.shownLast)) << testing::PrintToString(transcript);
  }
}

}  // namespace
}  // namespace korqun
