#include "shell/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

constexpr Option kOptions[] = {
    {.id = 1, .name = "--game", .argument = "FOLDER", .help = "the game to play"},
    {.id = 2, .name = "--notes", .help = "also show notes"},
    {.id = 3, .name = "--where", .operand = "GAME", .help = "show where GAME's state is\nand exit"},
    {.id = 4, .name = "--help", .shortName = "-h", .help = "show this help"},
};

// The items as one line: "--game=x g" for an option with its argument and an
// operand, "error: ..." for the error that ends them.
std::string Read(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const CommandLineItem& item : ReadCommandLine(kOptions, arguments)) {
    if (!shown.empty()) shown += ' ';
    switch (item.kind) {
      case CommandLineItem::Kind::kOption:
        shown += std::string(item.option->name);
        if (!item.option->argument.empty()) shown += "=" + item.text;
        break;
      case CommandLineItem::Kind::kOperand:
        shown += "[" + item.text + "]";
        break;
      case CommandLineItem::Kind::kError:
        shown += "error: " + item.text;
        break;
    }
  }
  return shown;
}

TEST(OptionTableTest, ReadsOptionsTheirArgumentsAndOperands) {
  const struct {
    std::vector<std::string> arguments;
    std::string items;
  } cases[] = {
      {{}, ""},
      {{"g", "--notes", "h"}, "[g] --notes [h]"},
      // The argument as the next argument or after "=", whatever it holds.
      {{"--game", "x", "--game=y"}, "--game=x --game=y"},
      {{"--game", "--notes"}, "--game=--notes"},
      {{"--game=a=b"}, "--game=a=b"},
      // An empty value is none.
      {{"--game="}, "error: option '--game' needs a value (FOLDER), not an empty one"},
      {{"--game", "", "g"}, "error: option '--game' needs a value (FOLDER), not an empty one"},
      {{"-h", "--help"}, "--help --help"},
      // An operand's option shows it in the help only.
      {{"--where", "g"}, "--where [g]"},
      // Operands: "-", "", and everything after "--".
      {{"-", ""}, "[-] []"},
      {{"--", "--notes", "--"}, "[--notes] [--]"},
      // Names in full only: no prefix, no longer name, no short form unless given.
      {{"--gam", "x"}, "error: unknown option '--gam'"},
      {{"--gamefolder", "x"}, "error: unknown option '--gamefolder'"},
      {{"--note"}, "error: unknown option '--note'"},
      {{"-n"}, "error: unknown option '-n'"},
      {{"--bogus=1"}, "error: unknown option '--bogus=1'"},
      {{"-h=1"}, "error: unknown option '-h=1'"},
      {{"g", "--game"}, "[g] error: option '--game' needs a value (FOLDER)"},
      {{"--notes=yes"}, "error: option '--notes' takes no value"},
      // An error ends the items.
      {{"--notes", "--bogus", "--help", "g"}, "--notes error: unknown option '--bogus'"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    EXPECT_EQ(Read(c.arguments), c.items) << shown;
  }
}

TEST(OptionTableTest, HelpIsMadeFromTheTable) {
  EXPECT_EQ(OptionHelp(kOptions),
            "  --game FOLDER  the game to play\n"
            "  --notes        also show notes\n"
            "  --where GAME   show where GAME's state is\n"
            "                 and exit\n"
            "  -h, --help     show this help\n");
}

TEST(OptionTableTest, AUsageErrorIsOneLineAndShowsArgumentsHarmlessly) {
  EXPECT_EQ(
      UsageErrorLine("korqun-test", "unknown option '--\x1b[2J'", "usage: korqun-test X", true),
      "korqun-test: unknown option '--^[[2J'; usage: korqun-test X\n");
  EXPECT_EQ(OptionValueError(kOptions[0], "a folder", "x"),
            "option '--game' takes a folder, not \"x\"");
}

}  // namespace
}  // namespace korqun
