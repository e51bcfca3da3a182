/*
 * Checks the parsing of the command line, the splitting of a GAME that holds a slash and the paths
 * shown to the player, each from a table of cases. The splitting is tested through
 * ParseCommandLine, so the handing on of its result in gamePath is covered as well.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

using Action = CommandLine::Action;

// The order of arguments matters in some rows: --version before --bogus still shows the version,
// while GAME may stand before or after --where. After "--" what looks like an option is a GAME.
TEST(CommandLineTest, TakesOptionsAndOneGame) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::string game;        // "" for none
    std::string transcript;  // "" for none
    std::string error;       // part of the usage error
  } cases[] = {
      {{}, Action::kPlay, "", "", ""},
      {{"lighthouse"}, Action::kPlay, "lighthouse", "", ""},
      {{"--plain", "--trace", "--classic-colours", "g"}, Action::kPlay, "g", "", ""},
      {{"--transcript", "log", "g"}, Action::kPlay, "g", "log", ""},
      {{"--transcript=log"}, Action::kPlay, "", "log", ""},
      {{"--", "--plain"}, Action::kPlay, "--plain", "", ""},  // a game folder named so
      {{"-"}, Action::kPlay, "-", "", ""},
      {{"g", "--help"}, Action::kHelp, "", "", ""},
      {{"-h"}, Action::kHelp, "", "", ""},
      {{"--version", "--bogus"}, Action::kVersion, "", "", ""},
      {{"--bogus"}, Action::kUsageError, "", "", "unknown option '--bogus'"},
      {{"-x"}, Action::kUsageError, "", "", "unknown option '-x'"},
      {{"a", "b"}, Action::kUsageError, "", "", "only one GAME"},
      {{"--transcript"}, Action::kUsageError, "", "", "'--transcript' needs a value (FILE)"},
      {{"--plain=yes"}, Action::kUsageError, "", "", "'--plain' takes no value"},
      {{"--list"}, Action::kList, "", "", ""},
      {{"--list", "g"}, Action::kUsageError, "", "", "'--list' takes no GAME"},
      {{"--where", "g"}, Action::kWhere, "g", "", ""},
      {{"g", "--where"}, Action::kWhere, "g", "", ""},
      {{"--where"}, Action::kUsageError, "", "", "'--where' needs a GAME"},
      {{"--transcripts", "g"}, Action::kTranscripts, "g", "", ""},
      {{"--transcripts"}, Action::kUsageError, "", "", "'--transcripts' needs a GAME"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.action, c.action) << shown;
    // For the other actions these two columns are not compared: "g --help" has "" in its row,
    // though the parser took g as the GAME before it met --help.
    if (c.action == Action::kPlay || c.action == Action::kWhere ||
        c.action == Action::kTranscripts) {
      EXPECT_EQ(command.game.value_or(""), c.game) << shown;
      EXPECT_EQ(command.transcript.value_or(""), c.transcript) << shown;
    }
    if (c.action == Action::kUsageError) {
      // A part of the message is enough, so the wording around it may change; a failure prints the
      // whole text.
      EXPECT_NE(command.error.find(c.error), std::string::npos) << shown << ": " << command.error;
    }
  }
  // A value is taken in both spellings, as the next argument and after "=".
  CommandLine both = ParseCommandLine({"--record", "a.rec", "--replay=b.rec", "g"});
  EXPECT_EQ(both.record.value_or(""), "a.rec");
  EXPECT_EQ(both.replay.value_or(""), "b.rec");
  CommandLine all = ParseCommandLine({"--plain", "--trace", "--classic-colours", "--no-config"});
  EXPECT_TRUE(all.plain && all.trace && all.classicColours && all.noConfig);
  // --plain does not bring the screen-reader mode with it; each has its own flag.
  EXPECT_FALSE(all.screenReader);
  EXPECT_TRUE(ParseCommandLine({"--screen-reader", "g"}).screenReader);
}

// The edge cases are those where one side of the slash is empty: "lighthouse/" lies in "." and
// "/lighthouse" in "/".
TEST(CommandLineTest, AGameWithASlashIsPlayedFromItsFolder) {
  const struct {
    std::string game;
    bool split;
    std::string folder;
    std::string name;
  } cases[] = {
      {"lighthouse", false, "", ""},
      {"games/lighthouse", true, "games", "lighthouse"},
      {"/home/me/games/lighthouse/", true, "/home/me/games", "lighthouse"},
      {"../lighthouse", true, "..", "lighthouse"},
      {"lighthouse/", true, ".", "lighthouse"},
      {"/lighthouse", true, "/", "lighthouse"},
  };
  for (const auto& c : cases) {
    // Split once, by the command line, for the rest of the program.
    const CommandLine command = ParseCommandLine({c.game});
    const std::optional<GamePath>& path = command.gamePath;
    // A wrong answer stops the test here, since the lines below read through the optional.
    ASSERT_EQ(path.has_value(), c.split) << c.game;
    if (!path) continue;
    EXPECT_EQ(path->folder, c.folder) << c.game;
    EXPECT_EQ(path->name, c.name) << c.game;
  }
}

// The folder "/srv/games/" ends in a slash of its own, and the shown path must still have just one
// there.
TEST(CommandLineTest, PathsAreShownFromWhereTheProgramStarted) {
  const struct {
    std::string changedInto;
    std::string path;
    std::string shown;
  } cases[] = {
      {"", "./x/inv.qun", "x/inv.qun"},
      {"games", "./x/inv.qun", "games/x/inv.qun"},
      {"/srv/games/", "./x/rooms/hall.rm", "/srv/games/x/rooms/hall.rm"},
      {"", ".//abs/int.qun", "abs/int.qun"},  // an absolute answer stays relative
      {"", ".//int.qun", "int.qun"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPath(c.changedInto, c.path), c.shown);
}

}  // namespace
}  // namespace korqun
