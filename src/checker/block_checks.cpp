// The blocks of a room file or of the global action file: labels, the lines
// of each block up to its "END", and the commands with their arguments.
#include <algorithm>
#include <map>

#include "checker/argument_checks.h"
#include "checker/game_checker.h"
#include "gamefiles/numbers.h"
#include "gamefiles/text.h"
#include "rooms/action_lookup.h"
#include "rooms/turn_loop.h"
#include "state/timers.h"

namespace korqun::check {
namespace {

bool IsLabelLine(std::string_view line, bool roomFile) {
  if (line.empty() || (line.front() != '@' && line.front() != '&')) return false;
  return !(roomFile && line == "&DESC");
}

bool IsSection(std::string_view line) {
  return line == kActionSection || line == kTimerSection;
}

bool IsNearEnd(std::string_view line) {
  return line != kBlockEnd && UpperCase(TrimBlanks(line)) == kBlockEnd;
}

bool HasLowerCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string_view ArgumentNoun(BlockArgument argument) {
  switch (argument) {
    case BlockArgument::kRoom:
      return "room name";
    case BlockArgument::kItem:
      return "item";
    case BlockArgument::kTimerName:
      return "timer name";
    default:
      return "argument";
  }
}

}  // namespace

void GameChecker::CheckLabel(const SourceFile& file, FileKind kind, std::size_t index,
                             const BlockFile& blocks, std::map<std::string, std::size_t>& seen) {
  const SourceLine& line = file.Script(index);
  const std::string& label = line.text;
  const bool action = label.front() == '@';
  const std::optional<std::size_t>& section = action ? blocks.actionSection : blocks.timerSection;
  const std::string_view sectionLine = action ? kActionSection : kTimerSection;
  const bool searchedFromTop = action && kind == FileKind::kGlobalActions;
  const std::string quoted = "label " + Quoted(label);
  auto report = [&](std::string message) { Report(file.path, line.number, std::move(message)); };

  if (!searchedFromTop && !section) {
    report("the file has no " + Quoted(sectionLine) + " line, so " + quoted + " is never found");
    return;
  }
  if (!searchedFromTop && index < *section) {
    report(quoted + " stands before the " + Quoted(sectionLine) + " line on line " +
           std::to_string(file.Script(*section).number) + ", so it is never found");
    return;
  }
  std::string_view rest = std::string_view(label).substr(1);
  if (action && HasLowerCase(rest)) {
    report(quoted +
           " holds lower-case letters; a typed line is upper-cased, so it never "
           "matches; write " +
           Quoted(UpperCase(label)));
    return;
  }
  if (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) {
    report(quoted + " ends with a blank; only " +
           std::string(action ? "a typed line that ends with a blank"
                              : "a timer whose name ends with a blank") +
           " reaches it");
    return;
  }
  if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
    report(quoted + " has a blank after its first character; only " +
           std::string(action ? "a typed line that begins with a blank"
                              : "a timer whose name begins with a blank") +
           " reaches it");
    return;
  }
  if (action && rest.find("  ") != std::string_view::npos) {
    report(quoted + " holds two blanks in a row; only a line typed with both reaches it");
    return;
  }
  if (action && IsBuiltInCommand(rest)) {
    report(quoted + " is never found: the turn loop answers " +
           (rest.empty() ? std::string("an empty line") : Quoted(rest)) + " itself");
    return;
  }
  auto [first, added] = seen.emplace(label, line.number);
  if (!added) {
    report(quoted + " already stands on line " + std::to_string(first->second) +
           ", which is found first; this block never runs");
  }
}

std::optional<std::string> GameChecker::CommandProblem(const BlockCommand& command,
                                                       const SourceFile& file, std::size_t index,
                                                       const std::string& room) {
  const SourceLine& source = file.Script(index);
  const std::string& line = source.text;
  const std::string quoted = Quoted(line);
  const std::size_t width = command.word.size();
  const BlockArguments arguments = ArgumentsOf(command, line);

  if (line.size() > width && IsAlphanumeric(line[width])) {
    std::string message = quoted + ": only the first " + std::to_string(width) +
                          " letters count, so this is " + std::string(command.word);
    if (command.argumentPosition != 0) message += " with " + Quoted(arguments.argument);
    return message;
  }
  const bool named = command.argument == BlockArgument::kRoom ||
                     command.argument == BlockArgument::kItem ||
                     command.argument == BlockArgument::kTimerName;
  if (named && command.fieldPosition == 0 && TextAt(line, width + 2, 1) == " ") {
    return quoted + ": the second blank after " + std::string(command.word) + " makes the " +
           std::string(ArgumentNoun(command.argument)) + " " + Quoted(arguments.argument) +
           "; write " +
           Quoted(std::string(command.word) + " " +
                  std::string(TrimBlanks(TextFrom(line, width + 1))));
  }
  if (command.word == "CHKITEM") {
    if (arguments.field != "0" && arguments.field != "1") {
      std::string message = quoted + ": column 9 holds " + Quoted(arguments.field) +
                            "; only 1 (the item is carried) and 0 (it is not) are meant";
      if (arguments.field.size() == 1 && arguments.field[0] >= '2' && arguments.field[0] <= '9') {
        return message + ", and " + std::string(arguments.field) +
               " keeps the sense of the last CHKITEM";
      }
      return message + ", and this counts as 0";
    }
    std::string_view separator = TextAt(line, 10, 1);
    if (!separator.empty() && separator != " ") {
      return quoted + ": the item starts at column 11, so this tests " + Quoted(arguments.argument);
    }
  }
  if (command.word == "TIMER") {
    if (auto problem =
            TurnsFieldProblem("TIMER", line, command.fieldPosition, arguments.argument)) {
      return problem;
    }
  }
  switch (command.argument) {
    case BlockArgument::kRoom:
      // Reported by ReferToRoom itself; nothing more to say here.
      ReferToRoom(file.path, source.number, quoted, arguments.argument);
      return std::nullopt;
    case BlockArgument::kItem:
      if (auto problem = ItemProblem(arguments.argument)) return quoted + ": " + *problem;
      return std::nullopt;
    case BlockArgument::kTimerName:
      if (auto problem = TimerNameProblem(arguments.argument)) return quoted + ": " + *problem;
      if (command.word == "TIMER") {
        timers_.push_back({std::string(arguments.argument), room, file.path, source.number, line});
      }
      return std::nullopt;
    case BlockArgument::kNumber:
      if (SpellsNoNumber(arguments.argument)) {
        return quoted + ": no number follows " + std::string(command.word) + ", so it adds 0";
      }
      return std::nullopt;
    case BlockArgument::kText:
    case BlockArgument::kNone:
      return std::nullopt;
  }
  return std::nullopt;
}

void GameChecker::RecordCommand(const BlockCommand& command, const SourceFile& file,
                                std::size_t index, Block* block) {
  const SourceLine& source = file.Script(index);
  const std::string argument(ArgumentsOf(command, source.text).argument);
  const std::string_view word = command.word;
  if (word == "GOTO") {
    block->gotos.push_back({argument, file.path, source.number});
  } else if (word == "TIMER") {
    block->timers.push_back(argument);
  } else if (word == "WIN") {
    block->wins = true;
  } else if (word == "LOSE") {
    block->loses = true;
  } else if (word == "ITEM" || word == "SITEM") {
    UseItem(itemsGiven_, argument, file.path, source.number, source.text);
  } else if (word == "RMITEM") {
    UseItem(itemsRemoved_, argument, file.path, source.number, source.text);
  } else if (word == "CHKITEM") {
    UseItem(itemsTested_, argument, file.path, source.number, source.text);
  }
}

std::optional<std::string> GameChecker::SkipProblem(const SourceFile& file, std::size_t index,
                                                    const std::vector<bool>& skip) {
  const std::size_t count = file.script.size();
  if (index + 1 >= count || skip[index + 1]) return std::nullopt;
  const std::string& guard = file.Script(index).text;
  const std::string& skipped = file.Script(index + 1).text;
  const BlockCommand* next = FindBlockCommand(skipped);
  if (next == nullptr) return std::nullopt;
  auto lineOf = [&](std::size_t i) { return "line " + std::to_string(file.Script(i).number); };
  const std::string start = "when its test fails, " + Quoted(guard) + " skips " + Quoted(skipped);
  if (next->messageLines > 0) {
    // The skipped command's message lines are then read as commands.
    std::vector<std::string> acting;
    for (std::size_t j = index + 2; j < index + 2 + next->messageLines && j < count; ++j) {
      const std::string& text = file.Script(j).text;
      if (text == kBlockEnd) break;  // reported as a message "END"
      if (const BlockCommand* command = FindBlockCommand(text)) {
        acting.push_back(lineOf(j) + " " + Quoted(text) + " runs as " + std::string(command->word));
      }
    }
    if (acting.empty()) return std::nullopt;
    std::string message = start + " but not its message lines, which then run as commands: ";
    for (std::size_t k = 0; k < acting.size(); ++k) message += (k == 0 ? "" : ", ") + acting[k];
    return message + "; give each line its own CHKITEM, with SITEM and SAY in place of " +
           std::string(next->word);
  }
  if (next->word != "CHKITEM" || index + 2 >= count) return std::nullopt;
  const std::string_view first = TextAt(guard, 9, 1);
  const std::string_view second = TextAt(skipped, 9, 1);
  auto known = [](std::string_view digit) { return digit == "0" || digit == "1"; };
  std::string message = start + ", the next test, so " + Quoted(file.Script(index + 2).text) +
                        " on " + lineOf(index + 2) + " runs";
  if (known(first) && known(second)) {
    auto holds = [](std::string_view digit, std::string_view item, bool sense) {
      return std::string((digit == "1") == sense ? "carries " : "lacks ") + Quoted(item);
    };
    message += " when the player " + holds(first, TextFrom(guard, 11), false) + " or " +
               holds(second, TextFrom(skipped, 11), true) + ", not only when both tests pass";
  } else {
    message += " whatever the second test says";
  }
  return message +
         "; a CHKITEM guards only the one line after it, so tests cannot be chained: give the "
         "guarded line one test (a \"$\" item can note that both hold)";
}

BlockFile GameChecker::CheckBlocks(const SourceFile& file, FileKind kind, const std::string& room,
                                   const std::vector<bool>& skip) {
  const bool roomFile = kind == FileKind::kRoom;
  const std::size_t count = file.script.size();
  BlockFile blocks;
  blocks.path = file.path;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view text = file.Script(i).text;
    if (text == kActionSection && !blocks.actionSection) blocks.actionSection = i;
    if (text == kTimerSection && !blocks.timerSection) blocks.timerSection = i;
  }
  // Whether the lookup of a typed line or a timer finds the label on line i.
  auto findable = [&](std::size_t i) {
    const std::optional<std::size_t>& section =
        file.Script(i).text.front() == '@' ? blocks.actionSection : blocks.timerSection;
    if (file.Script(i).text.front() == '@' && !roomFile) return true;
    return section && i > *section;
  };

  std::map<std::string, std::size_t> seen;
  constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
  std::size_t open = kNoBlock;  // the label line of the block being read
  bool endNamed = false;        // a near "END" of this block was reported
  bool blockHasLines = false;   // a line other than a label was read in it
  std::size_t messages = 0;     // ITEM's message lines still to come
  auto report = [&](std::size_t index, std::string message) {
    Report(file.path, file.Script(index).number, std::move(message));
  };
  // For each script line, the first "END" from it on (count when none).
  std::vector<std::size_t> endFrom(count + 1, count);
  for (std::size_t j = count; j-- > 0;) {
    endFrom[j] = !skip[j] && file.Script(j).text == kBlockEnd ? j : endFrom[j + 1];
  }
  auto nextEnd = [&](std::size_t from) -> std::string {
    const std::size_t j = endFrom[std::min(from, count)];
    if (j == count) return "to the end of the file";
    return "up to the \"END\" on line " + std::to_string(file.Script(j).number);
  };

  for (std::size_t i = 0; i < count; ++i) {
    if (skip[i]) continue;
    const std::string& text = file.Script(i).text;
    if (open != kNoBlock && messages > 0) {
      --messages;
      if (text == kBlockEnd) {
        report(i,
               "ITEM takes the two lines after it as its messages, so this \"END\" is a "
               "message and the block runs on " +
                   nextEnd(i + 1));
        endNamed = true;
      }
      continue;
    }
    const bool label = IsLabelLine(text, roomFile);
    if (open != kNoBlock) {
      if (text == kBlockEnd) {
        open = kNoBlock;
        continue;
      }
      if (label && !blockHasLines) {
        // Labels in a row share the block that follows them.
        CheckLabel(file, kind, i, blocks, seen);
        blocks.labels.push_back({text, i, file.Script(i).number});
        Block& block = blocks.blocks.back();
        block.labels.push_back(text);
        block.findable = block.findable || findable(i);
        continue;
      }
      if (label || IsSection(text)) {
        if (!endNamed) {
          report(open, "block " + Quoted(file.Script(open).text) + " has no \"END\" before " +
                           (label ? "the label " : "the line ") + Quoted(text) + " on line " +
                           std::to_string(file.Script(i).number) + ", so it runs on into it");
        }
        open = kNoBlock;
      } else {
        if (text.empty()) continue;
        blockHasLines = true;
        if (IsNearEnd(text)) {
          report(i, Quoted(text) + " does not close block " + Quoted(file.Script(open).text) +
                        ": only \"END\", in capitals and alone on its line, does; the block runs "
                        "on " +
                        nextEnd(i + 1));
          endNamed = true;
          continue;
        }
        const BlockCommand* command = FindBlockCommand(text);
        if (!command) {
          std::string_view trimmed = TrimBlanks(text);
          if (trimmed != std::string_view(text) && FindBlockCommand(trimmed)) {
            report(i,
                   Quoted(text) + " begins with a blank, so it is no command and is passed over");
          } else {
            report(i, Quoted(text) + " is no command and is passed over");
          }
          continue;
        }
        if (auto problem = CommandProblem(*command, file, i, room)) report(i, *problem);
        RecordCommand(*command, file, i, &blocks.blocks.back());
        messages = command->messageLines;
        if (command->word == "CHKITEM") {
          // The line after CHKITEM is skipped as it stands, comment or not.
          std::size_t physical = file.script[i] + 1;
          if (physical < file.lines.size() && file.lines[physical].comment) {
            report(i, "the line that CHKITEM skips is read as it stands: the comment on line " +
                          std::to_string(file.lines[physical].number) +
                          " is skipped, and the line after it always runs");
          } else if (i + 1 < count && file.Script(i + 1).text == kBlockEnd) {
            report(i, "when its test fails, CHKITEM skips the \"END\" on line " +
                          std::to_string(file.Script(i + 1).number) + " and the block runs on");
          } else if (auto problem = SkipProblem(file, i, skip)) {
            report(i, *problem);
          }
        }
        continue;
      }
    }
    if (label) {
      CheckLabel(file, kind, i, blocks, seen);
      blocks.labels.push_back({text, i, file.Script(i).number});
      Block block;
      block.labels.push_back(text);
      block.line = file.Script(i).number;
      block.timer = text.front() == '&';
      block.findable = findable(i);
      blocks.blocks.push_back(std::move(block));
      open = i;
      endNamed = false;
      blockHasLines = false;
      messages = 0;
      continue;
    }
    std::string_view trimmed = TrimBlanks(text);
    if (trimmed != std::string_view(text) && IsLabelLine(trimmed, roomFile)) {
      report(i, Quoted(text) + " begins with a blank, so it is no label and is never found");
      continue;
    }
    if (text == kBlockEnd) {
      report(i, "this \"END\" closes no block");
    } else if (const BlockCommand* command = FindBlockCommand(text)) {
      std::string_view after = TextAt(text, command->word.size() + 1, 1);
      if (after.empty() || after == " ") {
        report(i, Quoted(text) + " stands outside any block and never runs");
      }
    }
  }
  if (open != kNoBlock && !endNamed) {
    report(open, "block " + Quoted(file.Script(open).text) +
                     " has no \"END\"; the end of the file closes it");
  }
  return blocks;
}

}  // namespace korqun::check
