#include "shell/game_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

TEST(GameSearchTest, PlacesComeFromTheEnvironmentWithTheirDefaults) {
  using Folders = std::vector<std::string>;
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

TEST(GameSearchTest, OnlyNamesThePromptTakesAsTheyStandAreLookedFor) {
  for (const char* name : {"lighthouse", "my game", "quit", "-"}) {
    EXPECT_TRUE(IsPlainGameName(name)) << name;
  }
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
