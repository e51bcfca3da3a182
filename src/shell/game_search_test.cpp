#include "shell/game_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace korqun {
namespace {

TEST(GameSearchTest, PlacesComeFromTheEnvironmentWithTheirDefaults) {
  using Folders = std::vector<std::string>;
  // A trailing slash is not doubled: "/data/" gives "/data/korqun/games". In "a:/b::c" only "/b"
  // is absolute, so the empty entry between the two colons is dropped along with "a" and "c".
  const struct {
    const char* what;
    Environment environment;
    std::string stateHome;
    Folders games;
  } cases[] = {
      {"nothing set but HOME",
       {"/home/me", {}, {}, {}},
       "/home/me/.local/state",
       {"/home/me/.local/share/korqun/games", "/usr/local/share/games/korqun",
        "/usr/share/games/korqun"}},
      {"every variable set",
       {"/home/me", "/st", "/data/", "/a:/b/"},
       "/st",
       {"/data/korqun/games", "/a/games/korqun", "/b/games/korqun"}},
      {"relative paths are passed over",
       {"/home/me", "st", "data", "a:/b::c"},
       "/home/me/.local/state",
       {"/home/me/.local/share/korqun/games", "/b/games/korqun"}},
      {"no home", {{}, {}, {}, "/usr/share"}, "", {"/usr/share/games/korqun"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateHome(c.environment), c.stateHome) << c.what;
    EXPECT_EQ(InstalledGameFolders(c.environment), c.games) << c.what;
  }
}

// Games here and in two installed folders: one reached twice (by a link), a
// folder that is no game, a file, and a game whose descriptor is no
// descriptor.
MemoryFileSystem GameFolders() {
  MemoryFileSystem files;
  auto game = [&files](const std::string& folder, const std::string& title) {
    files.AddFile(folder + "/int.qun", "# a note\r\n[KORQUN]\r\n" + title + "\r\nhall\r\n");
  };
  game("g", "Here");
  files.AddFolder("notagame");
  files.AddFile("afile", "x");
  files.AddFile("bad/int.qun", "[KORQUN ]\r\nBad\r\n");
  game("inst/a/lighthouse", "Light");
  game("inst/b/vault", "Vault");
  files.AddLink("inst/b/beacon", "/inst/a/lighthouse");
  return files;
}

std::string Found(const std::vector<FoundGame>& games) {
  std::string found;
  for (const FoundGame& game : games) found += game.name + "|" + game.title + "|" + game.path + " ";
  return found;
}

TEST(GameSearchTest, FindsEachGameOnceInTheOrderOfTheFolders) {
  MemoryFileSystem files = GameFolders();
  EXPECT_EQ(Found(FindGames(files, {".", "/inst/b", "/inst/a", "/nowhere"})),
            "g|Here|/g beacon|Light|/inst/b/beacon vault|Vault|/inst/b/vault ");
  EXPECT_EQ(FindInstalledGame(files, {"/nowhere", "/inst/a", "/inst/b"}, "vault"), "/inst/b");
  EXPECT_EQ(FindInstalledGame(files, {"/inst/a"}, "vault"), std::nullopt);
}

// The search's calls to the file system, failing one at a time: the folder
// or the game concerned is passed over, and the search goes on.
TEST(GameSearchTest, AFolderOrAGameThatCannotBeLookedAtIsPassedOver) {
  const struct {
    FileCall call;
    std::string path;
    std::string found;
  } cases[] = {
      {FileCall::kListFolder, "/inst/b", "g|Here|/g lighthouse|Light|/inst/a/lighthouse "},
      // The working directory is shown by its real path: without one, not at all.
      {FileCall::kRealPath, ".", "beacon|Light|/inst/b/beacon vault|Vault|/inst/b/vault "},
      // Then the link is not known to lead to a game found already.
      {FileCall::kRealPath, "/inst/b/beacon",
       "g|Here|/g vault|Vault|/inst/b/vault lighthouse|Light|/inst/a/lighthouse "},
      {FileCall::kOpen, "/inst/b/vault/int.qun", "g|Here|/g beacon|Light|/inst/b/beacon "},
      {FileCall::kRead, "./g/int.qun", "beacon|Light|/inst/b/beacon vault|Vault|/inst/b/vault "},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files = GameFolders();
    files.SetFault({.call = c.call, .error = EIO, .paths = [&c](const std::string& path) {
                      return path == c.path;
                    }});
    EXPECT_EQ(Found(FindGames(files, {".", "/inst/b", "/inst/a"})), c.found)
        << FileCallName(c.call) << " " << c.path;
    EXPECT_TRUE(files.Injected()) << FileCallName(c.call) << " " << c.path;
  }
  // A folder that cannot be looked at holds no game by that name.
  MemoryFileSystem files = GameFolders();
  files.SetFault({.call = FileCall::kIsFolder,
                  .error = EACCES,
                  .paths = [](const std::string& path) { return path == "/inst/b/beacon"; }});
  EXPECT_EQ(FindInstalledGame(files, {"/inst/b", "/inst/a"}, "beacon"), std::nullopt);
  EXPECT_TRUE(files.Injected());
}

TEST(GameSearchTest, OnlyNamesThePromptTakesAsTheyStandAreLookedFor) {
  for (const char* name : {"lighthouse", "my game", "quit", "-"}) {
    EXPECT_TRUE(IsPlainGameName(name)) << name;
  }
  // A blank or tab counts only at an end, which is why "my game" passes above and "x\t" fails
  // here.
  for (const char* name : {"", "a/b", "a,b", "\"x\"", " x", "x ", "x\t"}) {
    EXPECT_FALSE(IsPlainGameName(name)) << name;
  }
}

TEST(GameSearchTest, SuggestsTheNamesOneOrTwoEditsAway) {
  const struct {
    std::string from;
    std::string to;
    std::size_t edits;
  } distances[] = {
      {"lighthouse", "lighthouse", 0}, {"lighthose", "lighthouse", 1},
      {"lihgthouse", "lighthouse", 1},  // two neighbours swapped
      {"ligthose", "lighthouse", 2},   {"", "abc", 3},
      {"vault", "lighthouse", 9},
  };
  for (const auto& d : distances) EXPECT_EQ(EditDistance(d.from, d.to), d.edits) << d.from;

  const std::vector<std::string> found{"lighthouses", "vault", "lighthouse", "lighthouse"};
  EXPECT_EQ(NearNames("lighthose", found), (std::vector<std::string>{"lighthouse", "lighthouses"}));
  EXPECT_EQ(NearNames("lighthouse", found), (std::vector<std::string>{"lighthouses"}));
  EXPECT_TRUE(NearNames("cellar", found).empty());
  EXPECT_EQ(DidYouMean("lighthose", {"lighthouse"}),
            "no game folder \"lighthose\" here; did you mean \"lighthouse\"?");
  EXPECT_EQ(DidYouMean("vaul", {"vault", "vaults", "haul"}),
            "no game folder \"vaul\" here; did you mean \"vault\", \"vaults\" or \"haul\"?");
  // Five names at most, the nearest.
  EXPECT_EQ(DidYouMean("ab", {"a", "b", "abc", "xab", "aab", "bb", "ac"}),
            "no game folder \"ab\" here; did you mean \"a\", \"b\", \"abc\", \"xab\" or "
            "\"aab\"?");
}

}  // namespace
}  // namespace korqun
