// Which reaction a failure meets, in whole games: "Game not found" only while
// the descriptor is opened, a file error for what fails once it is open; a
// LOAD that finds no saved game leaves its reaction armed until the next
// command's timer check or UNDO check; SAVE's own reaction ends with SAVE.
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
  files.AddFile("g/act.qun", Lines({"[ACTION]"}));
  files.AddFile("g/rooms/start.rm",
                Lines({"[KORQUN ROOM]", "Start", "&DESC", "Start room.", "%T 50 bell", "%H",
                       "[ACTION]", "@GET", "SITEM lamp", "SAY Got it.", "END"}));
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
     "g\n\nload nosuch\nundo\n\n", "Savegame not found", FileCall::kRewind, "/start.rm", EIO,
     "Hero> undo\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1},
    {"after a SAVE that failed, the timer file cannot be opened", "g\n\nsave a\nlook\n\n",
     "Game not saved", FileCall::kOpen, "/tim.qun", EIO,
     "Hero> look\nstart.RM file corrupted or not found.\nPress any key to exit...\n", 1, true},
};

TEST(ReactionTest, EachFailureMeetsTheReactionArmedAtItsMoment) {
  for (const ReactionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files = MakeGame();
    const std::string path = c.path;
    files.SetFault({.call = c.call,
                    .error = c.error,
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
