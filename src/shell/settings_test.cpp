/*
 * Tests the settings in three steps: parsing text held in memory, choosing the path, and reading
 * real files. Only the last touches the disk, in a temporary folder of its own that it removes at
 * the end.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korqun {
namespace {

TEST(SettingsTest, ReadsKeysAndPassesOverWhatItCannotTake) {
  const struct {
    std::string text;
    bool transcripts;
    bool screenReader;
    std::vector<std::string> warnings;
  } cases[] = {
      {"", true, false, {}},
      {"# a note\n\n   \t\n", true, false, {}},
      {"transcripts = no\n", false, false, {}},
      {"transcripts=no\r\nscreen-reader\t=\tyes\r\n", false, true, {}},
      {"  screen-reader = yes  \n# screen-reader = no\n", true, true, {}},
      {"transcripts = no\ntranscripts = yes", true, false, {}},  // the last line wins
      {"transcripts = No\n", true, false, {"f:1: \"transcripts\" takes yes or no, not \"No\""}},
      {"transcripts =\n", true, false, {"f:1: \"transcripts\" takes yes or no, not \"\""}},
      {"\ncolour = green\ntranscripts = no\n", false, false, {"f:2: unknown setting \"colour\""}},
      {"Transcripts = no\n", true, false, {"f:1: unknown setting \"Transcripts\""}},
      {"transcripts no\n= yes\n",
       true,
       false,
       {"f:1: not a setting (a setting is \"key = value\")",
        "f:2: not a setting (a setting is \"key = value\")"}},
  };
  for (const auto& c : cases) {
    // The path "f" is just a label here: it opens nothing and comes back at the head of each
    // warning.
    SettingsRead read = ParseSettings(c.text, "f");
    EXPECT_EQ(read.settings.transcripts, c.transcripts) << c.text;
    EXPECT_EQ(read.settings.screenReader, c.screenReader) << c.text;
    EXPECT_EQ(read.warnings, c.warnings) << c.text;
  }
}

// A relative configuration home is passed over for the home folder, and a slash at the end of
// either folder is not doubled.
TEST(SettingsTest, ThePathFollowsTheConfigurationHome) {
  EXPECT_EQ(SettingsPath("/c", "/h"), "/c/korqun/korqun.conf");
  EXPECT_EQ(SettingsPath("/c/", "/h"), "/c/korqun/korqun.conf");
  EXPECT_EQ(SettingsPath("relative", "/h"), "/h/.config/korqun/korqun.conf");
  EXPECT_EQ(SettingsPath(std::nullopt, "/h/"), "/h/.config/korqun/korqun.conf");
  EXPECT_EQ(SettingsPath(std::nullopt, std::nullopt), "");
}

TEST(SettingsTest, AFileThatIsMissingOrCannotBeReadLeavesTheDefaults) {
  namespace fs = std::filesystem;
  // A writable array, because mkdtemp puts the folder's real name in place of the X's.
  char pattern[] = "/tmp/korqun-settings-XXXXXX";
  const fs::path folder = ::mkdtemp(pattern);
  const std::string file = (folder / "korqun.conf").string();
  EXPECT_TRUE(ReadSettingsFile(file).warnings.empty());  // no file
  EXPECT_TRUE(ReadSettingsFile((folder / "none" / "korqun.conf").string()).warnings.empty());
  EXPECT_TRUE(ReadSettingsFile("").warnings.empty());

  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before it is read back.
  std::ofstream(file) << "transcripts = no\n";
  EXPECT_FALSE(ReadSettingsFile(file).settings.transcripts);

  // A folder in the file's place, and a file this user may not read (root reads anything).
  fs::create_directory(folder / "folder.conf");
  // Covers a failure in reading after the open has succeeded; the chmod case below covers a
  // failure in the open itself.
  SettingsRead folderRead = ReadSettingsFile((folder / "folder.conf").string());
  // An ASSERT, since the next line uses the first warning and must not run without one.
  ASSERT_EQ(folderRead.warnings.size(), 1u);
  EXPECT_NE(folderRead.warnings[0].find("folder.conf: "), std::string::npos);
  EXPECT_TRUE(folderRead.settings.transcripts);
  if (::geteuid() != 0) {
    ::chmod(file.c_str(), 0);
    SettingsRead refused = ReadSettingsFile(file);
    ASSERT_EQ(refused.warnings.size(), 1u);
    EXPECT_EQ(refused.warnings[0], file + ": Permission denied");
    // The file still says "transcripts = no", so true here shows that the default was used.
    EXPECT_TRUE(refused.settings.transcripts);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace korqun
