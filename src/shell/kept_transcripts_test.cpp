/*
 * Runs the transcript functions on a real temporary folder, since they call open, readdir and
 * unlink directly. The fixture lays out the folder that TranscriptsOf looks up for /games/g, so
 * files made by hand and by BeginTranscript show up in the same listing. TranscriptKeeper itself
 * is not run here.
 */
#include "shell/kept_transcripts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gamefiles/state_folder.h"

namespace korqun {
namespace {

namespace fs = std::filesystem;

class KeptTranscriptsTest : public testing::Test {
 protected:
  void SetUp() override {
    // An array, not a literal: mkdtemp writes the name it chose over the X's.
    char pattern[] = "/tmp/korqun-transcripts-XXXXXX";
    home_ = ::mkdtemp(pattern);
    folder_ = home_ / "korqun" / "transcripts" / StateFolderName("/games/g");
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(home_); }

  // Without a room no .room file is made, as for a run that reached no prompt.
  void Add(const std::string& name, const std::string& room = "") {
    std::ofstream(folder_ / (name + ".txt")) << "text";
    if (!room.empty()) std::ofstream(folder_ / (name + ".room")) << room;
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  std::vector<KeptTranscript> Listed() const {
    return TranscriptsOf(RealFileSystem(), home_.string(), "/games/g");
  }

  fs::path home_;
  fs::path folder_;
};

// 2027-01-04 13:09:34 UTC
constexpr std::time_t kNow = 1799068174;

TEST_F(KeptTranscriptsTest, ANewTranscriptIsNamedByItsStartAndTheOldestGo) {
  // Makes 55 names: days 1 to 27 give 02 to 28 January, day 28 gives the 1st, and days 29 to 55
  // give 02 to 28 again with "-2". So the 1st has one transcript and each other date two.
  for (int day = 1; day <= 55; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "202601%02d-120000", day % 28 + 1);
    Add(std::string(name) + (day > 28 ? "-2" : ""), "Room " + std::to_string(day));
  }
  Add("notes");                                            // not a transcript: left alone
  std::ofstream(folder_ / "20260101-120000-1.txt") << "";  // nor is this
  std::string path;
  const int fd = BeginTranscript(folder_.string(), kNow, path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(path, (folder_ / "20270104-130934").string());
  std::vector<KeptTranscript> listed = Listed();
  // 55 and the new one make 56, of which 50 stay.
  ASSERT_EQ(listed.size(), kMostTranscripts);
  EXPECT_EQ(listed[0].path, path + ".txt");
  EXPECT_EQ(listed[0].began, kNow);
  EXPECT_EQ(listed[0].room, "");
  // In one second, the later runs after the first, newest first.
  EXPECT_EQ(listed[1].path, (folder_ / "20260128-120000-2.txt").string());
  EXPECT_EQ(listed[1].room, "Room 55");
  EXPECT_EQ(listed[2].path, (folder_ / "20260128-120000.txt").string());
  EXPECT_EQ(listed[2].room, "Room 27");
  // The six oldest went, their rooms with them.
  const std::set<std::string> files = Files();
  // The six are the 1st, both of the 2nd, both of the 3rd, and the first of the 4th.
  for (const char* gone :
       {"20260101-120000.txt", "20260102-120000.txt", "20260102-120000.room",
        "20260102-120000-2.txt", "20260103-120000-2.room", "20260104-120000.txt"}) {
    EXPECT_EQ(files.count(gone), 0u) << gone;
  }
  // The later run of the 4th is the oldest one kept, at the edge of the limit.
  EXPECT_EQ(files.count("20260104-120000-2.txt"), 1u);
  EXPECT_EQ(files.count("notes.txt"), 1u);
  EXPECT_EQ(files.count("20260101-120000-1.txt"), 1u);

  // More runs begun in the same second.
  for (const char* next : {"20270104-130934-2", "20270104-130934-3"}) {
    // The same time is given again, so only the names already taken lead to the next number.
    const int again = BeginTranscript(folder_.string(), kNow, path);
    ASSERT_GE(again, 0);
    ::close(again);
    EXPECT_EQ(path, (folder_ / next).string());
  }
  EXPECT_EQ(Listed()[0].path, path + ".txt");
}

TEST_F(KeptTranscriptsTest, AGameWithoutTranscriptsListsNone) {
  EXPECT_TRUE(TranscriptsOf(RealFileSystem(), home_.string(), "/games/other").empty());
  std::string path;
  // The folder is not made on the way: a missing one is a failure.
  EXPECT_EQ(BeginTranscript((folder_ / "missing").string(), kNow, path), -1);
}

}  // namespace
}  // namespace korqun
