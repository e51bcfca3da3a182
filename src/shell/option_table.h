// The options of korqun, korqun-check and korqun-test as tables: each option
// has a name, the argument it takes and its help. One reader takes every
// program's command line the same way, and the option lines of every --help
// and every usage error are made here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korqun {

inline constexpr int kExitUsage = 2;

struct Option {
  int id = 0;                       // the program's own name for the option
  std::string_view name = {};       // "--transcript"
  std::string_view shortName = {};  // "-h", or empty
  std::string_view argument = {};   // what it takes ("FILE"); empty when it takes nothing
  // For the help alone: the operand an option without an argument works on
  // ("--where GAME" also reads "GAME --where").
  std::string_view operand = {};
  std::string_view help = {};  // its help, lines separated by '\n'
};

// One argument of a command line as the table reads it.
struct CommandLineItem {
  enum class Kind { kOption, kOperand, kError };
  Kind kind = Kind::kOperand;
  const Option* option = nullptr;  // for kOption
  std::string text;                // the option's argument, the operand, or what is wrong
};

// Reads the arguments in order. An option is named in full ("--gam" is no
// "--game"), its argument follows as the next argument or after "=" in the
// same one ("--game x", "--game=x") and is never empty; "--" ends the
// options; "-", "" and anything not starting with "-" are operands. An error ends the items:
// nothing after it is read.
std::vector<CommandLineItem> ReadCommandLine(std::span<const Option> options,
                                             std::span<const std::string> arguments);

// The option lines of --help: the names and the argument, then the help in
// one column two blanks after the longest of them.
std::string OptionHelp(std::span<const Option> options);

// The message for an argument that the option cannot take:
// option '--timeout' takes a number of seconds, not "soon".
std::string OptionValueError(const Option& option, std::string_view takes, std::string_view value);

// The one line of a usage error: "PROGRAM: MESSAGE; USAGE". The message may
// quote arguments: it is shown harmlessly when `terminal`.
std::string UsageErrorLine(std::string_view program, std::string_view message,
                           std::string_view usage, bool terminal);
// Writes that line to standard error; returns kExitUsage.
int ReportUsageError(std::string_view program, std::string_view message, std::string_view usage);

}  // namespace korqun
