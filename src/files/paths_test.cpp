/*
 * Checks that JoinedPath leaves exactly one slash between a folder and a name, whether or not the
 * folder already ends in one, the root folder included.
 */
#include "files/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace korqun {
namespace {

TEST(PathsTest, AFolderAndANameAreJoinedByOneSlash) {
  const struct {
    std::string folder;
    std::string name;
    std::string joined;
  } cases[] = {
      {"./g", "SAVES", "./g/SAVES"},
      {"/home/me/.local/state/", "korqun", "/home/me/.local/state/korqun"},
      {"/", "lighthouse", "/lighthouse"},
      {"/srv/games", "x/rooms/hall.rm", "/srv/games/x/rooms/hall.rm"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinedPath(c.folder, c.name), c.joined) << c.folder;
}

}  // namespace
}  // namespace korqun
