// A game folder that cannot be written is played with its state files, saved
// games and lock in a state folder of the player's own: the same dialogue as
// in a writable copy, the same files written there, the game folder and
// everything outside the state folder untouched, also when any single
// file-system call fails; a state folder that is a link or not the player's
// alone is refused with the fatal file message.
#include "gamefiles/state_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "console/plain/plain_console.h"
#include "files/paths.h"
#include "shell/driver.h"
#include "support/game_files.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "reliability" / "games";
constexpr const char* kStateHome = "/home/p/.local/state";

// Items, a timer, SAVE, UNDO, LOAD, a move and INV; the game played again
// after QUIT is not needed: the state folder is decided once per run.
constexpr const char* kInput =
    "vault\n\ntake key\narm\nsave new\ntake coin\nundo\nload new\ninv\neast\ninv\n";

using FileMap = std::map<std::string, std::string>;

MemoryFileSystem Fixture(bool readOnly) {
  MemoryFileSystem files;
  files.AddTree(kFixture / "vault", "vault");
  files.Erase("vault/SAVES/OLD.inv");
  files.Erase("vault/SAVES/OLD.tim");
  files.Erase("vault/SAVES/OLD.sav");
  files.AddFile("vault/inv.qun", "stale\r\n");
  // Writes are not refused there: any that went to the game folder would show.
  if (readOnly) files.SetUnwritable("vault");
  return files;
}

std::string StateFolder() {
  return std::string(kStateHome) + "/korqun/" + StateFolderName("/vault");
}

struct Played {
  RunEnd end;
  std::string transcript;
};

RunOptions StateOptions() {
  RunOptions options;
  options.stateHome = kStateHome;
  return options;
}

Played Play(MemoryFileSystem& files, const std::string& input = kInput,
            const RunOptions& options = StateOptions()) {
  Played played;
  PlainConsole console(input, &played.transcript);
  played.end = RunKorqun(console, files, options);
  console.Flush();
  return played;
}

// The files the interpreter writes for the game, by their path in the folder
// that holds them (a state folder's record of its game left out).
FileMap Written(const MemoryFileSystem& files, const std::string& folder) {
  FileMap written;
  for (auto& [rel, content] : files.FilesIn(folder)) {
    if (!IsGameFile(rel) && rel != kGameFolderRecord) written[rel] = content;
  }
  return written;
}

// Everything outside the state folder.
FileMap Outside(const MemoryFileSystem& files) {
  FileMap outside;
  const std::string state = StateFolder().substr(1) + "/";
  for (auto& [path, content] : files.FilesIn("")) {
    if (!path.starts_with(state)) outside[path] = content;
  }
  return outside;
}

TEST(ReadOnlyGameTest, AGameThatCannotBeWrittenPlaysAsAWritableCopyDoes) {
  MemoryFileSystem writable = Fixture(false);
  const Played expected = Play(writable);
  ASSERT_EQ(expected.end.exitStatus, 0);
  ASSERT_NE(expected.transcript.find("You are carrying: torch, key.\n"), std::string::npos);
  // A writable game folder keeps everything, and no state folder is made.
  EXPECT_FALSE(writable.HasFolder("home"));

  MemoryFileSystem readOnly = Fixture(true);
  const FileMap before = readOnly.FilesIn("");
  const Played played = Play(readOnly);
  EXPECT_EQ(played.end.exitStatus, 0);
  EXPECT_EQ(played.transcript, expected.transcript);
  EXPECT_EQ(Outside(readOnly), before);
  EXPECT_EQ(Written(readOnly, StateFolder()), Written(writable, "vault"));
  EXPECT_EQ(readOnly.File(StateFolder() + "/game-folder"), "/vault\n");
  // The folder lock is the state folder's.
  const bool locked =
      std::any_of(readOnly.Calls().begin(), readOnly.Calls().end(), [](const RecordedCall& call) {
        return call.call == FileCall::kLockFolder && call.path.starts_with(kStateHome);
      });
  EXPECT_TRUE(locked);

  // The next run finds its saved game there; a failing SAVE names the file
  // where it is.
  readOnly.SetReadOnly(StateFolder() + "/SAVES");
  const Played again = Play(readOnly, "vault\n\nload new\ninv\nsave other\n");
  EXPECT_NE(again.transcript.find("You are carrying: torch, key.\n"), std::string::npos)
      << again.transcript;
  EXPECT_NE(again.transcript.find("Game not saved: " + StateFolder() +
                                  "/SAVES/OTHER.inv: writing is not allowed.\n"),
            std::string::npos)
      << again.transcript;
  EXPECT_EQ(Outside(readOnly), before);
}

// A saved game in the game folder's SAVES and one in the state folder's both
// load, whichever of the two holds the state files now (the folder could
// not be written when one was saved, and can now, or the other way round);
// a name in both is the one where SAVE writes now, so SAVE then LOAD of a
// name brings back what was just saved.
TEST(ReadOnlyGameTest, LoadFindsASavedGameInTheGameFolderOrTheStateFolder) {
  auto addSave = [](MemoryFileSystem& files, const std::string& saves, const std::string& name,
                    const std::string& item) {
    files.AddFile(saves + "/" + name + ".inv", item + "\r\n");
    files.AddFile(saves + "/" + name + ".tim", "");
    files.AddFile(saves + "/" + name + ".sav", " 0\r\nhall\r\n 5 \r\n");
  };
  const std::string input =
      "vault\n\nload here\ninv\nload there\ninv\nload both\ninv\nload none\ninv\n";
  for (bool readOnly : {true, false}) {
    MemoryFileSystem files = Fixture(readOnly);
    files.Erase("vault/inv.qun");
    addSave(files, "vault/SAVES", "HERE", "gem");
    addSave(files, "vault/SAVES", "BOTH", "key");
    files.AddFile(StateFolder() + "/game-folder", "/vault\n");
    addSave(files, StateFolder() + "/SAVES", "THERE", "coin");
    addSave(files, StateFolder() + "/SAVES", "BOTH", "lamp");
    const Played played = Play(files, input);
    const std::string& shown = played.transcript;
    std::size_t at = 0;
    const char* inBoth = readOnly ? "lamp, torch" : "key, torch";
    for (const char* carried : {"gem, torch", "coin, torch", inBoth}) {
      at = shown.find("You are carrying: " + std::string(carried) + ".\n", at);
      EXPECT_NE(at, std::string::npos) << carried << (readOnly ? " (read-only)" : "") << shown;
    }
    EXPECT_NE(shown.find("Savegame not found or corrupt.\n", at), std::string::npos) << shown;
    EXPECT_EQ(played.end.exitStatus, 0);

    // Saved again under a name the other place holds too, the game loads as
    // it was just saved.
    MemoryFileSystem again = Fixture(readOnly);
    addSave(again, "vault/SAVES", "A", "key");
    again.AddFile(StateFolder() + "/game-folder", "/vault\n");
    addSave(again, StateFolder() + "/SAVES", "A", "key");
    const std::string resaved = Play(again, "vault\n\ntake coin\nsave a\nload a\ninv\n").transcript;
    EXPECT_NE(resaved.find("You are carrying: torch, coin.\n"), std::string::npos)
        << (readOnly ? "(read-only) " : "") << resaved;
  }
}

// An installed game is played as one that cannot be written, though it can:
// nothing is written in it. With no state home it is not played at all.
TEST(ReadOnlyGameTest, AnInstalledGameIsNeverWrittenThoughItCouldBe) {
  MemoryFileSystem writable = Fixture(false);
  const Played expected = Play(writable);
  RunOptions installed = StateOptions();
  installed.installedFolders = {"/nowhere", "/"};  // the working directory holds installed games
  MemoryFileSystem files = Fixture(false);
  const FileMap before = files.FilesIn("");
  const Played played = Play(files, kInput, installed);
  EXPECT_EQ(played.end.exitStatus, 0);
  EXPECT_EQ(played.transcript, expected.transcript);
  EXPECT_EQ(Outside(files), before);
  EXPECT_EQ(Written(files, StateFolder()), Written(writable, "vault"));

  installed.stateHome.clear();
  MemoryFileSystem homeless = Fixture(false);
  const Played refused = Play(homeless, kInput, installed);
  EXPECT_EQ(refused.end.exitStatus, 1);
  EXPECT_TRUE(refused.end.stateFolderFailed);
  EXPECT_EQ(refused.end.failedFile, "./vault");
  EXPECT_TRUE(refused.transcript.ends_with(
      "Game recognized. Loading...\nINT.QUN file corrupted or not found.\nPress any key to "
      "exit...\n"))
      << refused.transcript;
  EXPECT_EQ(homeless.FilesIn(""), before);
}

TEST(ReadOnlyGameTest, AStateFolderThatIsNotThePlayersAloneIsRefused) {
  const std::string korqun = std::string(kStateHome) + "/korqun";
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> prepare;
    std::string failed;  // the step that standard error names, after the state folder
  } cases[] = {
      {"korqun is a link",
       [&](MemoryFileSystem& files) {
         files.AddFolder("elsewhere");
         files.AddLink(korqun, "/elsewhere");
       },
       korqun},
      {"the game's state folder is a link",
       [&](MemoryFileSystem& files) {
         files.AddFolder("elsewhere");
         files.AddLink(StateFolder(), "/elsewhere");
       },
       StateFolder()},
      {"korqun is another user's",
       [&](MemoryFileSystem& files) {
         files.AddFolder(korqun);
         files.SetForeign(korqun);
       },
       korqun},
      {"the game's state folder is another user's",
       [&](MemoryFileSystem& files) {
         files.AddFolder(StateFolder());
         files.SetForeign(StateFolder());
       },
       StateFolder()},
      {"the state home cannot be made",
       [](MemoryFileSystem& files) {
         files.AddFolder("/home");
         files.SetReadOnly("/home");
       },
       "/home/p"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files = Fixture(true);
    c.prepare(files);
    const FileMap before = files.FilesIn("");
    const Played played = Play(files);
    EXPECT_EQ(played.end.exitStatus, 1) << c.what;
    // Standard error names the state folder, the step that failed and why.
    EXPECT_EQ(played.end.failedFile, StateFolder()) << c.what;
    EXPECT_TRUE(played.end.stateFolderFailed) << c.what;
    const std::string step = c.failed == StateFolder() ? "" : c.failed + ": ";
    EXPECT_TRUE(played.end.reason.starts_with("the state folder cannot be made: " + step))
        << c.what << ": " << played.end.reason;
    EXPECT_NE(played.transcript.find("Game recognized. Loading...\nINT.QUN file corrupted or not "
                                     "found.\nPress any key to exit...\n"),
              std::string::npos)
        << c.what << ":\n"
        << played.transcript;
    EXPECT_EQ(files.FilesIn(""), before) << c.what;
    EXPECT_FALSE(files.HasFolder("elsewhere/SAVES")) << c.what;
  }
}

// Every call of the game above fails in turn: whatever the failure, the run
// ends in a defined way and nothing outside the state folder changes.
TEST(ReadOnlyGameTest, NoFailingCallWritesOutsideTheStateFolder) {
  constexpr FileCall kKinds[] = {
      FileCall::kOpen,          FileCall::kRead,        FileCall::kWrite,
      FileCall::kSync,          FileCall::kClose,       FileCall::kRename,
      FileCall::kRemove,        FileCall::kSyncFolder,  FileCall::kOpenFolder,
      FileCall::kLockFolder,    FileCall::kCloseFolder, FileCall::kMakeFolder,
      FileCall::kInspectFolder, FileCall::kRealPath};
  int failed = 0;
  for (FileCall kind : kKinds) {
    for (int nth = 1;; ++nth) {
      MemoryFileSystem files = Fixture(true);
      const FileMap before = files.FilesIn("");
      files.SetFault({kind, nth, EIO});
      const Played played = Play(files);
      if (!files.Injected()) break;
      ++failed;
      const std::string where =
          std::string(FileCallName(kind)) + " #" + std::to_string(nth) + " fails";
      EXPECT_TRUE(played.end.exitStatus == 0 || played.end.exitStatus == 1) << where;
      if (played.end.exitStatus == 1) {
        EXPECT_TRUE(played.transcript.ends_with("Press any key to exit...\n")) << where << ":\n"
                                                                               << played.transcript;
      }
      EXPECT_EQ(Outside(files), before) << where;
    }
  }
  EXPECT_GT(failed, 200);
  std::cout << "[ faults ] read-only game: " << failed << " failing calls injected\n";
}

}  // namespace
}  // namespace korqun
