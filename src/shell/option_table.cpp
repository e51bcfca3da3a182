/*
 * Turns a command line into a list of items by looking each argument up in an option table, and
 * makes the help and the error texts from the same table. ReadCommandLine and OptionHelp rest on
 * the small helpers at the top, so an option is named alike in its messages. Option items point
 * into the caller's table, which must outlive them.
 */
#include "shell/option_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "console/text/visible_text.h"

namespace korqun {
namespace {

// An option's name as every message quotes it: '--game'.
std::string QuotedOption(std::string_view name) {
  return "'" + std::string(name) + "'";
}

// Compares whole names, so a prefix finds nothing. An option without a short name is matched by
// its long name alone, and null means that no row fits.
const Option* FindOption(std::span<const Option> options, std::string_view name) {
  for (const Option& option : options) {
    if (name == option.name || (!option.shortName.empty() && name == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

std::string NamesOf(const Option& option) {
  std::string names;
  if (!option.shortName.empty()) names = std::string(option.shortName) + ", ";
  names += option.name;
  if (!option.argument.empty()) names += " " + std::string(option.argument);
  if (!option.operand.empty()) names += " " + std::string(option.operand);
  return names;
}

}  // namespace

std::vector<CommandLineItem> ReadCommandLine(std::span<const Option> options,
                                             std::span<const std::string> arguments) {
  using Kind = CommandLineItem::Kind;
  std::vector<CommandLineItem> items;
  // Adds the error as the last item and returns a copy of the list, so `return error(...)` stops
  // the reading and keeps the items before it.
  auto error = [&items](std::string message) {
    items.push_back({Kind::kError, nullptr, std::move(message)});
    return items;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Testing optionsEnded first makes a second "--" an operand.
    if (optionsEnded || argument.empty() || argument == "-" || argument[0] != '-') {
      items.push_back({Kind::kOperand, nullptr, argument});
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string> value;
    // Splits at the first "=" and for long names only: "--game=a=b" gives the name "--game" and
    // the value "a=b", while "-h=1" is looked up whole and is unknown.
    if (std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      name = name.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Option* option = FindOption(options, name);
    if (option == nullptr) return error("unknown option " + QuotedOption(argument));
    if (option->argument.empty()) {
      if (value) return error("option " + QuotedOption(name) + " takes no value");
      items.push_back({Kind::kOption, option, ""});
      continue;
    }
    const std::string needs =
        "option " + QuotedOption(name) + " needs a value (" + std::string(option->argument) + ")";
    // The next argument is taken whatever it looks like, so "--game --notes" gives --game the
    // value "--notes"; the ++i keeps the loop from reading it again.
    if (!value) {
      if (i + 1 == arguments.size()) return error(needs);
      value = arguments[++i];
    }
    // No option means anything by an empty value: it is one left out.
    if (value->empty()) return error(needs + ", not an empty one");
    items.push_back({Kind::kOption, option, std::move(*value)});
  }
  return items;
}

std::string OptionHelp(std::span<const Option> options) {
  std::size_t width = 0;
  // The longest names set the column: with "--game FOLDER" (13 characters) the help starts after 2
  // + 13 + 2 = 17, which is also the indent of its further lines.
  for (const Option& option : options) width = std::max(width, NamesOf(option).size());
  const std::string indent(2 + width + 2, ' ');
  std::string help;
  for (const Option& option : options) {
    std::string names = NamesOf(option);
    help += "  " + names + std::string(width + 2 - names.size(), ' ');
    std::string_view lines = option.help;
    // The first pass runs even for an empty help, so that the option's line still gets its
    // newline. A '\n' at the very end of the help adds no blank line.
    for (bool first = true; first || !lines.empty(); first = false) {
      std::size_t end = std::min(lines.find('\n'), lines.size());
      if (!first) help += indent;
      help.append(lines.substr(0, end));
      help += '\n';
      lines.remove_prefix(std::min(end + 1, lines.size()));
    }
  }
  return help;
}

std::string OptionValueError(const Option& option, std::string_view takes, std::string_view value) {
  return "option " + QuotedOption(option.name) + " takes " + std::string(takes) + ", not \"" +
         std::string(value) + "\"";
}

std::string UsageErrorLine(std::string_view program, std::string_view message,
                           std::string_view usage, bool terminal) {
  return std::string(program) + ": " + VisibleText(message, terminal) + "; " + std::string(usage) +
         "\n";
}

int ReportUsageError(std::string_view program, std::string_view message, std::string_view usage) {
  // Standard error is the stream asked about, since the line is written there.
  const std::string line = UsageErrorLine(program, message, usage, ::isatty(STDERR_FILENO) == 1);
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kExitUsage;
}

}  // namespace korqun
