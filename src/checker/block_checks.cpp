// The blocks of a room file or of the global action file: labels, the lines
// of each block up to its "END", and the commands with their arguments.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checker/argument_checks.h"
#include "checker/game_checker.h"
#include "files/numbers.h"
#include "files/text.h"
#include "rooms/action_lookup.h"
#include "rooms/turn_loop.h"
#include "state/timers.h"

namespace korqun::check {
namespace {

// The first character alone makes a label, so anything may follow it, even nothing. "&DESC" is
// exempt in a room file only; in the global action file it counts as a timer label.
bool IsLabelLine(std::string_view line, bool roomFile) {
  if (line.empty() || (line.front() != '@' && line.front() != '&')) return false;
  return !(roomFile && line == "&DESC");
}

bool IsSection(std::string_view line) {
  return line == kActionSection || line == kTimerSection;
}

// Catches lines such as "end" or " END ", which look like the end of a block but do not close one.
// The exact text is ruled out first, as it would also pass the second test.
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

// The fixed-width field of CHKITEM and TIMER, and CHKITEM's column after it.
std::optional<std::string> FieldProblem(const BlockCommand& command, const std::string& line,
                                        const BlockArguments& arguments) {
  // The switch has no default, so a compiler can warn when a new command id is missing from the
  // list. A new command with a fixed-width field needs a case of its own here.
  switch (command.id) {
    case BlockCommandId::kCheckItem: {
      const std::string quoted = Quoted(line);
      if (arguments.field != "0" && arguments.field != "1") {
        std::string message = quoted + ": column 9 holds " + Quoted(arguments.field) +
                              "; only 1 (the item is carried) and 0 (it is not) are meant";
        // The size is tested before the first character is read, because the field can be empty
        // when the line is too short. A lone digit from 2 to 9 gets its own wording; a letter, a
        // blank or an empty field falls through to the message about 0.
        if (arguments.field.size() == 1 && arguments.field[0] >= '2' && arguments.field[0] <= '9') {
          return message + ", and " + std::string(arguments.field) +
                 " keeps the sense of the last CHKITEM";
        }
        return message + ", and this counts as 0";
      }
      std::string_view separator = TextAt(line, 10, 1);
      // An empty separator means that the line stops before column 10, so no item can have slipped
      // into that column.
      if (!separator.empty() && separator != " ") {
        return quoted + ": the item starts at column 11, so this tests " +
               Quoted(arguments.argument);
      }
      return std::nullopt;
    }
    case BlockCommandId::kTimer:
      return TurnsFieldProblem(command.word, line, command.fieldPosition, arguments.argument);
    case BlockCommandId::kGoto:
    case BlockCommandId::kScore:
    case BlockCommandId::kSay:
    case BlockCommandId::kItem:
    case BlockCommandId::kSilentItem:
    case BlockCommandId::kRemoveItem:
    case BlockCommandId::kWait:
    case BlockCommandId::kLose:
    case BlockCommandId::kWin:
    case BlockCommandId::kStopTimer:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Reports at most one problem for each label. Every early return also keeps the label out of
// `seen`, so a label that cannot be reached does not make a later, reachable one look like a
// duplicate.
void GameChecker::CheckLabel(const SourceFile& file, FileKind kind, std::size_t index,
                             const BlockFile& blocks, std::map<std::string, std::size_t>& seen) {
  const SourceLine& line = file.Script(index);
  const std::string& label = line.text;
  const bool action = label.front() == '@';
  const std::optional<std::size_t>& section = action ? blocks.actionSection : blocks.timerSection;
  const std::string_view sectionLine = action ? kActionSection : kTimerSection;
  // Action labels of the global file count wherever they stand. Timer labels need their section
  // line in both kinds of file, and so do the action labels of a room.
  const bool searchedFromTop = action && kind == FileKind::kGlobalActions;
  const std::string quoted = "label " + Quoted(label);
  auto report = [&](std::string message) { Report(file.path, line.number, std::move(message)); };

  // Has to precede the position test, which dereferences section. Only labels searched from the
  // top get past both tests without a section.
  if (!searchedFromTop && !section) {
    report("the file has no " + Quoted(sectionLine) + " line, so " + quoted + " is never found");
    return;
  }
  if (!searchedFromTop && index < *section) {
    report(quoted + " stands before the " + Quoted(sectionLine) + " line on line " +
           std::to_string(file.Script(*section).number) + ", so it is never found");
    return;
  }
  // CheckBlocks passes only lines that IsLabelLine accepted, so there is at least one character
  // and substr(1) cannot throw. A bare "@" leaves rest empty, hence the tests for that before
  // front() and back().
  std::string_view rest = std::string_view(label).substr(1);
  // Timer labels may hold lower-case letters here, because the reason given in the message
  // concerns typed lines alone.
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
  // emplace leaves an existing entry as it is, so of three equal labels the second and the third
  // both name the line of the first. The key keeps its "@" or "&", so an action and a timer with
  // the same name do not clash.
  auto [first, added] = seen.emplace(label, line.number);
  if (!added) {
    report(quoted + " already stands on line " + std::to_string(first->second) +
           ", which is found first; this block never runs");
  }
}

// Goes through the line from left to right: the end of the command word, the separator, the fixed
// field, then the argument. This is more than a test: a room argument is handed to ReferToRoom and
// a TIMER is added to timers_, but both happen only if the earlier steps found no problem.
std::optional<std::string> GameChecker::CommandProblem(const BlockCommand& command,
                                                       const SourceFile& file, std::size_t index,
                                                       const std::string& room) {
  const SourceLine& source = file.Script(index);
  const std::string& line = source.text;
  const std::string quoted = Quoted(line);
  const std::size_t width = command.word.size();
  const BlockArguments arguments = ArgumentsOf(command, line);

  // A command is known by its first letters, so the word in the line may run on. For "TIMERS 05
  // BOMB" the width is 5 and line[5] is "S", so the line is reported as a TIMER. The index counts
  // from 0 here, whereas TextAt counts columns from 1.
  if (line.size() > width && IsAlphanumeric(line[width])) {
    std::string message = quoted + ": only the first " + std::to_string(width) +
                          " letters count, so this is " + std::string(command.word);
    if (command.argumentPosition != 0) message += " with " + Quoted(arguments.argument);
    return message;
  }
  const bool named = command.argument == BlockArgument::kRoom ||
                     command.argument == BlockArgument::kItem ||
                     command.argument == BlockArgument::kTimerName;
  // In columns counted from 1, width + 1 is the separator and width + 2 the start of the argument.
  // After a word of four letters, a blank in column 6 therefore becomes part of the name. The
  // rewrite trims all that follows the word and puts a single blank back. Commands with a fixed
  // field are left to FieldProblem, since their argument starts further right.
  if (named && command.fieldPosition == 0 && TextAt(line, width + 2, 1) == " ") {
    return quoted + ": the second blank after " + std::string(command.word) + " makes the " +
           std::string(ArgumentNoun(command.argument)) + " " + Quoted(arguments.argument) +
           "; write " +
           Quoted(std::string(command.word) + " " +
                  std::string(TrimBlanks(TextFrom(line, width + 1))));
  }
  // Runs before the argument is judged, because a field of the wrong width shifts the argument as
  // well, and a message about the argument would then hide the cause.
  if (auto problem = FieldProblem(command, line, arguments)) return problem;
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
      // Other commands that take a timer name have it checked but start nothing. As the field and
      // the name have passed by now, timers_ gets no start from a TIMER line with a reported
      // problem.
      if (command.id == BlockCommandId::kTimer) {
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

// Notes the effects of a command in the block and in the checker's item collections.
// CheckBlockLine calls it whether or not CommandProblem found something, and the argument is taken
// from its columns as they stand, so the record follows what the line does and not what was meant.
void GameChecker::RecordCommand(const BlockCommand& command, const SourceFile& file,
                                std::size_t index, Block* block) {
  const SourceLine& source = file.Script(index);
  const std::string argument(ArgumentsOf(command, source.text).argument);
  switch (command.id) {
    case BlockCommandId::kGoto:
      block->gotos.push_back({argument, file.path, source.number});
      break;
    case BlockCommandId::kTimer:
      // The block lists the timer of every TIMER line, unlike timers_, which CommandProblem fills
      // only for lines without a problem.
      block->timers.push_back(argument);
      break;
    case BlockCommandId::kWin:
      block->wins = true;
      break;
    case BlockCommandId::kLose:
      block->loses = true;
      break;
    case BlockCommandId::kItem:
    case BlockCommandId::kSilentItem:
      UseItem(itemsGiven_, argument, file.path, source.number, source.text);
      break;
    case BlockCommandId::kRemoveItem:
      UseItem(itemsRemoved_, argument, file.path, source.number, source.text);
      break;
    case BlockCommandId::kCheckItem:
      UseItem(itemsTested_, argument, file.path, source.number, source.text);
      break;
    case BlockCommandId::kScore:
    case BlockCommandId::kSay:
    case BlockCommandId::kWait:
    case BlockCommandId::kStopTimer:
      break;
  }
}

// Judges the line that a failed CHKITEM jumps over. Two kinds matter: a command with message
// lines, since the jump covers the command but not its messages, and another CHKITEM, since its
// test is then left out. Any other line gives nullopt.
std::optional<std::string> GameChecker::SkipProblem(const SourceFile& file, std::size_t index,
                                                    const std::vector<bool>& skip) {
  const std::size_t count = file.script.size();
  // The bound is tested before skip is indexed. A line marked in skip is not part of a block, so
  // it is not judged.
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
    // The messages start two lines after the guard: with messageLines of 2 they are at index + 2
    // and index + 3. Only those that read as commands are collected, because other text is passed
    // over when it is run.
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
  // Two tests in a row matter only if a third line follows that they could guard.
  if (next->id != BlockCommandId::kCheckItem || index + 2 >= count) return std::nullopt;
  const std::string_view first = TextAt(guard, 9, 1);
  const std::string_view second = TextAt(skipped, 9, 1);
  auto known = [](std::string_view digit) { return digit == "0" || digit == "1"; };
  std::string message = start + ", the next test, so " + Quoted(file.Script(index + 2).text) +
                        " on " + lineOf(index + 2) + " runs";
  // The third line runs when the first test fails, as the second is then skipped, or when the
  // second passes. So for "CHKITEM 1 LAMP" followed by "CHKITEM 0 KEY" it runs when the player
  // lacks LAMP or lacks KEY.
  if (known(first) && known(second)) {
    auto holds = [](std::string_view digit, std::string_view item, bool sense) {
      // The parameter sense tells whether the test is to pass (true) or to fail (false). Digit "1"
      // with false gives "lacks", and digit "0" with false gives "carries".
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

// For each script line, the first "END" from it on, as the messages about a
// block that runs on name it.
class GameChecker::BlockEnds {
 public:
  // The table has one slot more than the script, and it holds the line count to mean that no "END"
  // follows. Filling from the back lets each line copy the answer of the next one unless it is an
  // "END" itself. With seven lines and an "END" at 2 and 5, the entries are 2 2 2 5 5 5 7 7. An
  // "END" on a line marked in skip does not count.
  BlockEnds(const SourceFile& file, const std::vector<bool>& skip)
      : file_(file), endFrom_(file.script.size() + 1, file.script.size()) {
    for (std::size_t j = file.script.size(); j-- > 0;) {
      endFrom_[j] = !skip[j] && file.Script(j).text == kBlockEnd ? j : endFrom_[j + 1];
    }
  }
  // Where a block that runs on from script line `from` ends.
  std::string RunsOnFrom(std::size_t from) const {
    const std::size_t count = file_.script.size();
    // Callers pass the index after the current line, which equals the line count at the end of the
    // script; the clamp sends anything larger to the extra slot as well.
    const std::size_t j = endFrom_[std::min(from, count)];
    if (j == count) return "to the end of the file";
    return "up to the \"END\" on line " + std::to_string(file_.Script(j).number);
  }

 private:
  // Held by reference, so the file must outlive this object.
  const SourceFile& file_;
  std::vector<std::size_t> endFrom_;
};

namespace {

// The file's first "[ACTION]" and "[TIMER]" lines.
BlockFile FindSections(const SourceFile& file) {
  // The stored values are indexes into the script, not line numbers, so they compare directly with
  // the index of a label. Lines marked in skip are searched too.
  BlockFile blocks;
  blocks.path = file.path;
  for (std::size_t i = 0; i < file.script.size(); ++i) {
    std::string_view text = file.Script(i).text;
    if (text == kActionSection && !blocks.actionSection) blocks.actionSection = i;
    if (text == kTimerSection && !blocks.timerSection) blocks.timerSection = i;
  }
  return blocks;
}

// Whether the lookup of a typed line or a timer finds the label on line i.
bool LabelIsFound(const SourceFile& file, const BlockFile& blocks, std::size_t i, bool roomFile) {
  // Weighs position only, by the same rules as the first two tests in CheckLabel; the two must
  // change together. Spelling and duplicates play no part, so a label reported for those still
  // counts as found.
  const bool action = file.Script(i).text.front() == '@';
  if (action && !roomFile) return true;
  const std::optional<std::size_t>& section = action ? blocks.actionSection : blocks.timerSection;
  return section && i > *section;
}

}  // namespace

// Reports one effect at most. A comment comes first, because the jump then lands on it and the
// next script line is not skipped at all, which makes the other two cases pointless.
void GameChecker::CheckSkippedLine(const SourceFile& file, std::size_t index,
                                   const std::vector<bool>& skip) {
  const std::size_t count = file.script.size();
  auto report = [&](std::string message) {
    Report(file.path, file.Script(index).number, std::move(message));
  };
  // The line after CHKITEM is skipped as it stands, comment or not.
  std::size_t physical = file.script[index] + 1;
  // script holds positions in lines, so adding 1 there reaches the very next line of the file,
  // even one flagged as a comment. Using index + 1 in the script would not show that.
  if (physical < file.lines.size() && file.lines[physical].comment) {
    report("the line that CHKITEM skips is read as it stands: the comment on line " +
           std::to_string(file.lines[physical].number) +
           " is skipped, and the line after it always runs");
  } else if (index + 1 < count && file.Script(index + 1).text == kBlockEnd) {
    // CheckBlocks still closes the block at this "END", because the block runs on only when the
    // test fails.
    report("when its test fails, CHKITEM skips the \"END\" on line " +
           std::to_string(file.Script(index + 1).number) + " and the block runs on");
  } else if (auto problem = SkipProblem(file, index, skip)) {
    report(*problem);
  }
}

// Besides reporting, this sets the state in `open` that CheckBlocks consults for later lines:
// hasLines ends the sharing of labels, endNamed holds back a second report about a missing "END",
// and messages announces message lines.
void GameChecker::CheckBlockLine(const SourceFile& file, std::size_t index, const std::string& room,
                                 const std::vector<bool>& skip, const BlockEnds& ends,
                                 OpenBlock& open, Block& block) {
  const std::string& text = file.Script(index).text;
  // Leaves before hasLines is set, so empty lines between two labels do not stop them from sharing
  // a block.
  if (text.empty()) return;
  open.hasLines = true;
  auto report = [&](std::string message) {
    Report(file.path, file.Script(index).number, std::move(message));
  };
  // Comes before the command lookup, as the line would otherwise be reported merely as no command.
  // The block stays open, because the line does not end it.
  if (IsNearEnd(text)) {
    report(Quoted(text) + " does not close block " + Quoted(file.Script(open.label).text) +
           ": only \"END\", in capitals and alone on its line, does; the block runs on " +
           ends.RunsOnFrom(index + 1));
    open.endNamed = true;
    return;
  }
  const BlockCommand* command = FindBlockCommand(text);
  if (!command) {
    std::string_view trimmed = TrimBlanks(text);
    if (trimmed != std::string_view(text) && FindBlockCommand(trimmed)) {
      report(Quoted(text) + " begins with a blank, so it is no command and is passed over");
    } else {
      report(Quoted(text) + " is no command and is passed over");
    }
    return;
  }
  if (auto problem = CommandProblem(*command, file, index, room)) report(*problem);
  RecordCommand(*command, file, index, &block);
  // CheckBlocks counts this down and takes that many following lines as messages, without reading
  // them as commands or labels.
  open.messages = command->messageLines;
  if (command->id == BlockCommandId::kCheckItem) CheckSkippedLine(file, index, skip);
}

// Lines outside blocks do not run, so only those that seem meant for a block are reported: an
// indented label, a stray "END" and a command. Other text passes without a message.
void GameChecker::CheckLineOutsideBlocks(const SourceFile& file, std::size_t index, bool roomFile) {
  const std::string& text = file.Script(index).text;
  auto report = [&](std::string message) {
    Report(file.path, file.Script(index).number, std::move(message));
  };
  std::string_view trimmed = TrimBlanks(text);
  if (trimmed != std::string_view(text) && IsLabelLine(trimmed, roomFile)) {
    report(Quoted(text) + " begins with a blank, so it is no label and is never found");
  } else if (text == kBlockEnd) {
    report("this \"END\" closes no block");
  } else if (const BlockCommand* command = FindBlockCommand(text)) {
    // Commands match by their first letters, so ordinary prose can begin like one. Asking for a
    // blank or the end of the line after the word leaves such prose alone: in "SAYING", column 4
    // holds "I", so SAY is not reported.
    std::string_view after = TextAt(text, command->word.size() + 1, 1);
    if (after.empty() || after == " ") {
      report(Quoted(text) + " stands outside any block and never runs");
    }
  }
}

// Walks the script once, with `open` set from a label until the line that closes its block. While
// a block is open, the tests run in a fixed order: pending message lines, "END", a label that
// shares the block, an ordinary line, and last a label or section line that cuts the block short.
// skip needs an entry for every script line.
BlockFile GameChecker::CheckBlocks(const SourceFile& file, FileKind kind, const std::string& room,
                                   const std::vector<bool>& skip) {
  const bool roomFile = kind == FileKind::kRoom;
  // Sections and ends are found before the walk, because the messages about a label or an unclosed
  // block may refer to lines further down.
  BlockFile blocks = FindSections(file);
  const BlockEnds ends(file, skip);
  std::map<std::string, std::size_t> seen;
  std::optional<OpenBlock> open;
  auto report = [&](std::size_t index, std::string message) {
    Report(file.path, file.Script(index).number, std::move(message));
  };

  for (std::size_t i = 0; i < file.script.size(); ++i) {
    if (skip[i]) continue;
    const std::string& text = file.Script(i).text;
    // Comes before all other tests, so a label, a section line or an "END" among the messages
    // neither opens nor closes anything.
    if (open && open->messages > 0) {
      --open->messages;
      if (text == kBlockEnd) {
        report(i,
               "ITEM takes the two lines after it as its messages, so this \"END\" is a "
               "message and the block runs on " +
                   ends.RunsOnFrom(i + 1));
        // Keeps the lack of an "END" from being reported again when the block is cut short or the
        // file ends.
        open->endNamed = true;
      }
      continue;
    }
    const bool label = IsLabelLine(text, roomFile);
    if (open) {
      if (text == kBlockEnd) {
        open.reset();
        continue;
      }
      if (label && !open->hasLines) {
        // Labels in a row share the block that follows them.
        CheckLabel(file, kind, i, blocks, seen);
        blocks.labels.push_back({text, i, file.Script(i).number});
        // The open block is the last one in the list, because `open` is set right after a block is
        // added and no other is added while it stands.
        Block& block = blocks.blocks.back();
        block.labels.push_back(text);
        // One label that can be found is enough to make the whole block findable.
        block.findable = block.findable || LabelIsFound(file, blocks, i, roomFile);
        continue;
      }
      if (!label && !IsSection(text)) {
        CheckBlockLine(file, i, room, skip, ends, *open, blocks.blocks.back());
        continue;
      }
      if (!open->endNamed) {
        report(open->label, "block " + Quoted(file.Script(open->label).text) +
                                " has no \"END\" before " + (label ? "the label " : "the line ") +
                                Quoted(text) + " on line " + std::to_string(file.Script(i).number) +
                                ", so it runs on into it");
      }
      // There is no continue here: the line that cut the block short is handled below, so a label
      // opens the next block at once.
      open.reset();
    }
    if (label) {
      CheckLabel(file, kind, i, blocks, seen);
      blocks.labels.push_back({text, i, file.Script(i).number});
      Block block;
      block.labels.push_back(text);
      block.line = file.Script(i).number;
      // Taken from the first label only; further labels that share the block do not change it.
      block.timer = text.front() == '&';
      block.findable = LabelIsFound(file, blocks, i, roomFile);
      blocks.blocks.push_back(std::move(block));
      open = OpenBlock{.label = i};
      continue;
    }
    CheckLineOutsideBlocks(file, i, roomFile);
  }
  if (open && !open->endNamed) {
    report(open->label, "block " + Quoted(file.Script(open->label).text) +
                            " has no \"END\"; the end of the file closes it");
  }
  return blocks;
}

}  // namespace korqun::check
