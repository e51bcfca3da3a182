// SAVE and LOAD under a file system that fails one chosen call: a failed SAVE
// leaves the older saved game of that name whole, a failed LOAD leaves the
// running game as it was, and play goes on after either.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "console/forwarding_console.h"
#include "console/plain/plain_console.h"
#include "shell/driver.h"
#include "support/game_files.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

// Fails the nth call of one kind inside a window: the window opens at the
// first call that touches the SAVES folder once a room has been entered (the
// start of the game looks into SAVES too) and closes when the next command
// line is read. Only calls on paths that hold `scope` and are no room file
// count.
void FailInSaveWindow(MemoryFileSystem& files, FileCall call, int nth, const std::string& scope) {
  const int error = call == FileCall::kWrite ? ENOSPC : EIO;
  files.SetFault({.call = call,
                  .nth = nth,
                  .error = error,
                  .onlyInWindow = true,
                  .paths = [scope](const std::string& path) {
                    return path.find(scope) != std::string::npos &&
                           path.find("/rooms/") == std::string::npos;
                  }});
  auto windowUsed = std::make_shared<bool>(false);
  auto playing = std::make_shared<bool>(false);
  files.BeforeCall([&files, windowUsed, playing](FileCall kind, const std::string& path) {
    if (kind == FileCall::kOpen && path.find("/rooms/") != std::string::npos) *playing = true;
    if (*playing && !*windowUsed && (kind == FileCall::kOpen || kind == FileCall::kRename) &&
        path.find("/SAVES/") != std::string::npos) {
      *windowUsed = true;
      files.OpenWindow();
    }
  });
}

// Tells the file system when the next command line is read.
class WatchedConsole final : public ForwardingConsole {
 public:
  WatchedConsole(Console& console, MemoryFileSystem& files)
      : ForwardingConsole(console), files_(files) {}
  std::string ReadLine(std::string_view prompt) override {
    files_.CloseWindow();
    return Wrapped().ReadLine(prompt);
  }

 private:
  MemoryFileSystem& files_;
};

// The game folder g, with a saved game OLD.
MemoryFileSystem MakeGame() {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  files.AddFile("g/int.qun", Lines({"[KORQUN]", "Test", "start", "Hero", "100"}));
  files.AddFile("g/act.qun", Lines({"[TIMER]", "&$old", "SAY old fired", "END", "&$new",
                                    "SAY new fired", "END"}));
  files.AddFile("g/rooms/start.rm",
                Lines({"[KORQUN ROOM]", "Start", "&DESC", "Start room.", "%H", "[ACTION]", "@GET",
                       "SITEM lamp", "SCORE 4", "TIMER 20 $new", "END", "@WINNOW", "WIN", "END"}));
  files.AddFile("g/SAVES/OLD.inv", Lines({"old"}));
  files.AddFile("g/SAVES/OLD.tim", Lines({"30 $old"}));
  files.AddFile("g/SAVES/OLD.sav", Lines({" 1", "start", " 6 "}));
  return files;
}

std::string Play(MemoryFileSystem& files, const std::string& typed) {
  std::string transcript;
  PlainConsole console(typed, &transcript);
  WatchedConsole watched(console, files);
  EXPECT_EQ(RunKorqun(watched, files), 0);
  console.Flush();
  return transcript;
}

std::vector<std::string> Leftovers(const MemoryFileSystem& files) {
  std::vector<std::string> found;
  for (const auto& [path, content] : files.FilesIn("g")) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.ends_with(".tmp") || name == "tmpinv" || name == "tmptim") found.push_back(path);
  }
  return found;
}

std::string ReadFile(const MemoryFileSystem& files, const std::string& path) {
  return files.File(path).value_or("");
}

TEST(SavedGameFaultTest, FailedSaveKeepsTheOlderSavedGameWhole) {
  const std::string typed = "g\n\nget\nsave old\ninv\nwinnow\nn\n";
  for (FileCall call :
       {FileCall::kOpen, FileCall::kWrite, FileCall::kSync, FileCall::kClose, FileCall::kRename}) {
    int failures = 0;
    int injected = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(FileCallName(call)) + " #" + std::to_string(nth));
      MemoryFileSystem files = MakeGame();
      FailInSaveWindow(files, call, nth, "/SAVES");
      std::string transcript = Play(files, typed);
      // Play goes on either way: the inventory and the score and steps are intact.
      EXPECT_NE(transcript.find("You are carrying: lamp."), std::string::npos) << transcript;
      EXPECT_NE(transcript.find("won the game in 4 steps and your final score is 4 "),
                std::string::npos)
          << transcript;
      EXPECT_EQ(Leftovers(files), std::vector<std::string>{});
      // Either the new saved game is there whole, or the old one is.
      if (transcript.find("Game saved as OLD.") != std::string::npos) {
        EXPECT_EQ(transcript.find("Game not saved"), std::string::npos) << transcript;
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.inv"), Lines({"lamp"}));
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.tim"), Lines({"21 $new"}));
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.sav"), Lines({" 4", "start", " 2 "}));
      } else {
        ++failures;
        EXPECT_NE(transcript.find("Game not saved: "), std::string::npos) << transcript;
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.inv"), Lines({"old"}));
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.tim"), Lines({"30 $old"}));
        EXPECT_EQ(ReadFile(files, "g/SAVES/OLD.sav"), Lines({" 1", "start", " 6 "}));
      }
      if (!files.Injected()) break;
      ++injected;
      ASSERT_LT(nth, 50) << "the fault never stopped firing";
    }
    EXPECT_GT(injected, 0) << FileCallName(call) << " is never made during SAVE";
    // The renames come after the commit mark: one that fails is tried again
    // and the save is made.
    if (call == FileCall::kRename) {
      EXPECT_EQ(failures, 0) << "a failing rename kept SAVE from saving";
    } else {
      EXPECT_GT(failures, 0) << FileCallName(call) << " never keeps SAVE from saving";
    }
  }
}

// SAVES/tmpmark cannot be removed: the save that made it is made, and no
// later SAVE writes temporaries that the mark could rename over it.
TEST(SavedGameFaultTest, AMarkThatCannotBeRemovedNeverRenamesALaterSave) {
  MemoryFileSystem files = MakeGame();
  files.SetFault(
      {.call = FileCall::kRemove,
       .error = EIO,
       .lasting = true,
       .paths = [](const std::string& path) { return path.ends_with("/SAVES/tmpmark"); }});
  std::string transcript = Play(files, "g\n\nget\nsave a\nget\nsave b\n");
  EXPECT_NE(transcript.find("Game saved as A."), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Game not saved: ./g/SAVES/tmpmark: the file could not be removed."),
            std::string::npos)
      << transcript;
  const std::vector<std::string> saveA = {ReadFile(files, "g/SAVES/A.inv"),
                                          ReadFile(files, "g/SAVES/A.tim"),
                                          ReadFile(files, "g/SAVES/A.sav")};
  EXPECT_EQ(saveA[2], Lines({" 4", "start", " 2 "}));
  for (const auto& [path, content] : files.FilesIn("g/SAVES")) {
    EXPECT_TRUE(path.starts_with("A.") || path.starts_with("OLD.") || path == "tmpmark") << path;
  }
  // The next starts, with the mark still there and once it can go: A as it was saved.
  for (bool removable : {false, true}) {
    if (removable) files.ClearFaults();
    transcript = Play(files, "g\n\nload a\ninv\nwinnow\nn\n");
    EXPECT_NE(transcript.find("You are carrying: lamp."), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("your final score is 4 "), std::string::npos) << transcript;
    EXPECT_EQ(ReadFile(files, "g/SAVES/A.sav"), saveA[2]);
    EXPECT_EQ(ReadFile(files, "g/SAVES/A.inv"), saveA[0]);
    EXPECT_EQ(files.File("g/SAVES/tmpmark").has_value(), !removable);
  }
}

TEST(SavedGameFaultTest, FailedLoadChangesNothing) {
  const std::string typed = "g\n\nget\nload old\ninv\nwinnow\nn\n";
  // The restored files are not synced: they are the game's scratch state.
  for (FileCall call :
       {FileCall::kOpen, FileCall::kRead, FileCall::kWrite, FileCall::kClose, FileCall::kRename}) {
    int failures = 0;
    int injected = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(FileCallName(call)) + " #" + std::to_string(nth));
      MemoryFileSystem files = MakeGame();
      FailInSaveWindow(files, call, nth, "/");
      std::string transcript = Play(files, typed);
      EXPECT_EQ(Leftovers(files), std::vector<std::string>{});
      // Either the saved game was loaded whole, or nothing changed.
      if (transcript.find("Savegame not found or corrupt.") == std::string::npos) {
        EXPECT_NE(transcript.find("You are carrying: old."), std::string::npos) << transcript;
        EXPECT_NE(transcript.find("won the game in 8 steps and your final score is 1 "),
                  std::string::npos)
            << transcript;
        EXPECT_EQ(ReadFile(files, "g/inv.qun"), Lines({"old"}));
        EXPECT_EQ(ReadFile(files, "g/tim.qun"), Lines({"30 $old"}));
      } else {
        ++failures;
        EXPECT_NE(transcript.find("You are carrying: lamp."), std::string::npos) << transcript;
        EXPECT_NE(transcript.find("won the game in 4 steps and your final score is 4 "),
                  std::string::npos)
            << transcript;
        EXPECT_EQ(ReadFile(files, "g/inv.qun"), Lines({"lamp"}));
        EXPECT_EQ(ReadFile(files, "g/tim.qun"), Lines({"21 $new"}));
      }
      if (!files.Injected()) break;
      ++injected;
      ASSERT_LT(nth, 50) << "the fault never stopped firing";
    }
    EXPECT_GT(injected, 0) << FileCallName(call) << " is never made during LOAD";
    if (call == FileCall::kRename) {
      EXPECT_EQ(failures, 0) << "a failing rename kept LOAD from loading";
    } else {
      EXPECT_GT(failures, 0) << FileCallName(call) << " never keeps LOAD from loading";
    }
  }
}

}  // namespace
}  // namespace korqun
