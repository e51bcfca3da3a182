// SAVE and LOAD under a file system that fails one chosen call: a failed SAVE
// leaves the older saved game of that name whole, a failed LOAD leaves the
// running game as it was, and play goes on after either.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "gamefiles/file_system.h"
#include "shell/driver.h"

namespace korqun {
namespace {

enum class Call { kOpen, kRead, kWrite, kSync, kClose, kRename };

const char* CallName(Call call) {
  switch (call) {
    case Call::kOpen:
      return "Open";
    case Call::kRead:
      return "Read";
    case Call::kWrite:
      return "Write";
    case Call::kSync:
      return "Sync";
    case Call::kClose:
      return "Close";
    case Call::kRename:
      return "Rename";
  }
  return "?";
}

// Fails the nth call of one kind inside a window: the window opens at the
// first call that touches the SAVES folder and closes when the next command
// line is read. Only calls on paths that hold `scope` and are no room file
// count.
class FaultyFileSystem final : public FileSystem {
 public:
  FaultyFileSystem(Call call, int nth, std::string scope)
      : call_(call), nth_(nth), scope_(std::move(scope)) {}

  bool fired() const { return fired_; }
  void EndWindow() {
    if (windowOpen_) windowClosed_ = true;
    windowOpen_ = false;
  }

  int Open(const std::string& path, Access access, int& handle) override {
    Watch(path);
    if (Hit(Call::kOpen, path)) return EIO;
    int error = real_.Open(path, access, handle);
    if (error == 0) paths_[handle] = path;
    return error;
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    if (Hit(Call::kRead, paths_[handle])) return EIO;
    return real_.Read(handle, buffer, size, got);
  }
  int Rewind(int handle) override { return real_.Rewind(handle); }
  int Write(int handle, std::string_view data) override {
    if (Hit(Call::kWrite, paths_[handle])) return ENOSPC;
    return real_.Write(handle, data);
  }
  int Sync(int handle) override {
    if (Hit(Call::kSync, paths_[handle])) return EIO;
    return real_.Sync(handle);
  }
  int Close(int handle) override {
    std::string path = paths_[handle];
    paths_.erase(handle);
    int error = real_.Close(handle);
    if (Hit(Call::kClose, path)) return EIO;
    return error;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Watch(to);
    if (Hit(Call::kRename, to)) return EIO;
    return real_.Rename(from, to);
  }
  int Remove(const std::string& path) override { return real_.Remove(path); }
  int SyncFolder(const std::string& path) override { return real_.SyncFolder(path); }

 private:
  void Watch(const std::string& path) {
    if (!windowOpen_ && !windowClosed_ && path.find("/SAVES/") != std::string::npos) {
      windowOpen_ = true;
    }
  }
  bool Hit(Call call, const std::string& path) {
    if (!windowOpen_ || call != call_ || path.find(scope_) == std::string::npos ||
        path.find("/rooms/") != std::string::npos) {
      return false;
    }
    if (++count_ != nth_) return false;
    fired_ = true;
    return true;
  }

  FileSystem& real_ = RealFileSystem();
  Call call_;
  int nth_;
  std::string scope_;
  std::map<int, std::string> paths_;
  bool windowOpen_ = false;
  bool windowClosed_ = false;
  int count_ = 0;
  bool fired_ = false;
};

// Tells the file system when the next command line is read.
class WatchedConsole final : public Console {
 public:
  WatchedConsole(Console& console, FaultyFileSystem& files) : console_(console), files_(files) {}
  void ClearWindow() override { console_.ClearWindow(); }
  void DrawStatusLine(const StatusLine& status) override { console_.DrawStatusLine(status); }
  void RemoveStatusLine() override { console_.RemoveStatusLine(); }
  void MoveCursor(int row, int column) override { console_.MoveCursor(row, column); }
  int CursorRow() const override { return console_.CursorRow(); }
  void Print(std::string_view text) override { console_.Print(text); }
  void PrintLine(std::string_view text) override { console_.PrintLine(text); }
  std::string ReadLine(std::string_view prompt) override {
    files_.EndWindow();
    return console_.ReadLine(prompt);
  }
  void WaitForKey() override { console_.WaitForKey(); }

 private:
  Console& console_;
  FaultyFileSystem& files_;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A scratch working directory holding the game folder g.
class SavedGameFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korqun-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  // A fresh game folder for one run; the working directory is set to it.
  void MakeGame(const std::string& run) {
    std::filesystem::path root = scratch_ / run;
    std::filesystem::create_directories(root / "g" / "rooms");
    std::filesystem::create_directories(root / "g" / "SAVES");
    std::filesystem::current_path(root);
    WriteFile("g/int.qun", {"[KORQUN]", "Test", "start", "Hero", "100"});
    WriteFile("g/act.qun",
              {"[TIMER]", "&$old", "SAY old fired", "END", "&$new", "SAY new fired", "END"});
    WriteFile("g/rooms/start.rm",
              {"[KORQUN ROOM]", "Start", "&DESC", "Start room.", "%H", "[ACTION]", "@GET",
               "SITEM lamp", "SCORE 4", "TIMER 20 $new", "END", "@WINNOW", "WIN", "END"});
    WriteFile("g/SAVES/OLD.inv", {"old"});
    WriteFile("g/SAVES/OLD.tim", {"30 $old"});
    WriteFile("g/SAVES/OLD.sav", {" 1", "start", " 6 "});
  }

  std::string Run(FaultyFileSystem& files, const std::string& typed) {
    std::string transcript;
    PlainConsole console(typed, &transcript);
    WatchedConsole watched(console, files);
    EXPECT_EQ(RunKorqun(watched, files), 0);
    console.Flush();
    return transcript;
  }

  static std::vector<std::string> Leftovers() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("g")) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp") || name == "tmpinv" || name == "tmptim") {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }

  std::filesystem::path scratch_;
  std::filesystem::path previous_;
};

TEST_F(SavedGameFaultTest, FailedSaveKeepsTheOlderSavedGameWhole) {
  const std::string typed = "g\n\nget\nsave old\ninv\nwinnow\nn\n";
  for (Call call : {Call::kOpen, Call::kWrite, Call::kSync, Call::kClose, Call::kRename}) {
    int failures = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(CallName(call)) + " #" + std::to_string(nth));
      MakeGame(std::string(CallName(call)) + std::to_string(nth));
      FaultyFileSystem files(call, nth, "/SAVES");
      std::string transcript = Run(files, typed);
      // Play goes on either way: the inventory and the score and steps are intact.
      EXPECT_NE(transcript.find("You are carrying: lamp."), std::string::npos) << transcript;
      EXPECT_NE(transcript.find("won the game in 4 steps and your final score is 4 "),
                std::string::npos)
          << transcript;
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      // Either the new saved game is there whole, or the old one is.
      if (transcript.find("Game saved as OLD.") != std::string::npos) {
        EXPECT_EQ(transcript.find("Game not saved"), std::string::npos) << transcript;
        EXPECT_EQ(ReadFile("g/SAVES/OLD.inv"), Lines({"lamp"}));
        EXPECT_EQ(ReadFile("g/SAVES/OLD.tim"), Lines({"21 $new"}));
        EXPECT_EQ(ReadFile("g/SAVES/OLD.sav"), Lines({" 4", "start", " 2 "}));
      } else {
        ++failures;
        EXPECT_NE(transcript.find("Game not saved: "), std::string::npos) << transcript;
        EXPECT_EQ(ReadFile("g/SAVES/OLD.inv"), Lines({"old"}));
        EXPECT_EQ(ReadFile("g/SAVES/OLD.tim"), Lines({"30 $old"}));
        EXPECT_EQ(ReadFile("g/SAVES/OLD.sav"), Lines({" 1", "start", " 6 "}));
      }
      if (!files.fired()) break;
      ASSERT_LT(nth, 50) << "the fault never stopped firing";
    }
    EXPECT_GT(failures, 0) << CallName(call) << " is never made during SAVE";
  }
}

TEST_F(SavedGameFaultTest, FailedLoadChangesNothing) {
  const std::string typed = "g\n\nget\nload old\ninv\nwinnow\nn\n";
  // The restored files are not synced: they are the game's scratch state.
  for (Call call : {Call::kOpen, Call::kRead, Call::kWrite, Call::kClose, Call::kRename}) {
    int failures = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(CallName(call)) + " #" + std::to_string(nth));
      MakeGame(std::string(CallName(call)) + std::to_string(nth));
      FaultyFileSystem files(call, nth, "/");
      std::string transcript = Run(files, typed);
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      // Either the saved game was loaded whole, or nothing changed.
      if (transcript.find("Savegame not found or corrupt.") == std::string::npos) {
        EXPECT_NE(transcript.find("You are carrying: old."), std::string::npos) << transcript;
        EXPECT_NE(transcript.find("won the game in 8 steps and your final score is 1 "),
                  std::string::npos)
            << transcript;
        EXPECT_EQ(ReadFile("g/inv.qun"), Lines({"old"}));
        EXPECT_EQ(ReadFile("g/tim.qun"), Lines({"30 $old"}));
      } else {
        ++failures;
        EXPECT_NE(transcript.find("You are carrying: lamp."), std::string::npos) << transcript;
        EXPECT_NE(transcript.find("won the game in 4 steps and your final score is 4 "),
                  std::string::npos)
            << transcript;
        EXPECT_EQ(ReadFile("g/inv.qun"), Lines({"lamp"}));
        EXPECT_EQ(ReadFile("g/tim.qun"), Lines({"21 $new"}));
      }
      if (!files.fired()) break;
      ASSERT_LT(nth, 50) << "the fault never stopped firing";
    }
    EXPECT_GT(failures, 0) << CallName(call) << " is never made during LOAD";
  }
}

}  // namespace
}  // namespace korqun
