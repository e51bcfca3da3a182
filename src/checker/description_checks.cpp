// The description of a room: from "&DESC" to "%H", with its directives.
#include <optional>
#include <string>
#include <vector>

#include "checker/argument_checks.h"
#include "checker/game_checker.h"
#include "files/text.h"
#include "rooms/action_lookup.h"
#include "rooms/description_line.h"
#include "state/timers.h"

namespace korqun::check {
namespace {

bool IsSection(std::string_view line) {
  return line == kActionSection || line == kTimerSection;
}

// A text line that was probably meant as a directive.
std::optional<std::string> NearDirective(std::string_view line) {
  std::string_view trimmed = TrimBlanks(line);
  for (std::string_view whole : {"%H", "%S"}) {
    if (UpperCase(trimmed) == whole) {
      return Quoted(line) + " is shown as text: only " + Quoted(whole) +
             ", in capitals and alone on its line, is the directive";
    }
  }
  // The size test guards line[1]. Text such as "%hello" passes, since "%h" and "%s" are reported
  // only when they stand alone on their line.
  if (line.size() >= 2 && line[0] == '%' &&
      std::string_view("pingt").find(line[1]) != std::string_view::npos) {
    return Quoted(line) + " is shown as text: directives are \"%\" and a capital letter";
  }
  return std::nullopt;
}

// The script line of "&DESC"; nothing when the file has none. The search
// goes on from the title, so a title of "&DESC" starts it.
std::optional<std::size_t> FindDescriptionStart(const SourceFile& file) {
  for (std::size_t i = 1; i < file.script.size(); ++i) {
    if (file.Script(i).text == kDescriptionStart) return i;
  }
  return std::nullopt;
}

// The problem of a directive whose argument does not start at column 4, as
// a line such as "%Gkey" gives.
std::optional<std::string> ArgumentColumnProblem(const std::string& line,
                                                 const DescriptionLine& description) {
  // Timer lines are left out because a turns field stands in these columns; TurnsFieldProblem
  // checks them instead.
  const bool takesArgument = description.directive != DescriptionDirective::kText &&
                             description.directive != DescriptionDirective::kPause &&
                             description.directive != DescriptionDirective::kStartTimer;
  std::string_view separator = TextAt(line, 3, 1);
  // In "%Gkey" column 3 holds "k", so the argument read from column 4 is "ey" and the rewrite
  // gives "%G key". Characters other than letters and digits are let through here.
  if (!takesArgument || separator.empty() || !IsAlphanumeric(separator[0])) return std::nullopt;
  return Quoted(line) + ": the argument starts at column 4, so this names " +
         Quoted(description.argument) + "; write " +
         Quoted(line.substr(0, 2) + " " + line.substr(2));
}

}  // namespace

// The first near miss replaces the general message, since it names the likely cause. The general
// message has 0 as its line number, as there is no line to point to.
void GameChecker::ReportMissingDescription(const SourceFile& file) {
  for (std::size_t i = 1; i < file.script.size(); ++i) {
    if (UpperCase(TrimBlanks(file.Script(i).text)) == kDescriptionStart) {
      Report(file.path, file.Script(i).number,
             Quoted(file.Script(i).text) +
                 " does not start the description: only \"&DESC\", in capitals and alone on "
                 "its line, does");
      return;
    }
  }
  Report(file.path, 0, "no \"&DESC\" line: the room shows no description");
}

// Returns the problem for CheckDescription to report and meanwhile fills the room's model, the
// item and timer collections and `reading`. Once a problem is found in the argument's column, the
// argument is not checked further, as it is not the text that was meant.
std::optional<std::string> GameChecker::DescriptionLineProblem(const SourceFile& file,
                                                               std::size_t index,
                                                               const std::string& room,
                                                               DescriptionReading& reading) {
  const SourceLine& line = file.Script(index);
  const DescriptionLine description = ClassifyDescriptionLine(line.text);
  Room& model = model_.rooms[room];
  std::optional<std::string> problem = ArgumentColumnProblem(line.text, description);
  switch (description.directive) {
    case DescriptionDirective::kPassOn:
      reading.passedOn = true;
      // Set even when the argument is misplaced, because MoveTimersToPassedOnRoom dereferences
      // passOn whenever passedOn is true.
      model.passOn = Move{std::string(description.argument), file.path, line.number};
      if (problem) break;
      if (ReferToRoom(file.path, line.number, Quoted(line.text), description.argument)) {
        reading.passOnRoom = description.argument;
      }
      break;
    case DescriptionDirective::kSkipIfHeld:
    case DescriptionDirective::kSkipIfLacking: {
      if (problem) break;
      if (auto item = ItemProblem(description.argument)) {
        problem = Quoted(line.text) + ": " + *item;
        break;
      }
      UseItem(itemsTested_, description.argument, file.path, line.number, line.text);
      if (index + 1 < file.script.size() && file.Script(index + 1).text == "%H") {
        bool held = description.directive == DescriptionDirective::kSkipIfHeld;
        problem = "while the player " + std::string(held ? "carries" : "lacks") + " " +
                  Quoted(description.argument) + ", " + Quoted(line.text) +
                  " drops the next line, the \"%H\" on line " +
                  std::to_string(file.Script(index + 1).number) + ", and the description runs on";
      }
      break;
    }
    case DescriptionDirective::kGive:
      if (problem) break;
      if (auto item = ItemProblem(description.argument)) {
        problem = Quoted(line.text) + ": " + *item;
      }
      // Recorded even when ItemProblem objects, unlike the two tests above, which leave such an
      // item out of itemsTested_.
      UseItem(itemsGiven_, description.argument, file.path, line.number, line.text);
      break;
    case DescriptionDirective::kStartTimer:
      // The room's own list takes the start in any case, under the name read from the columns.
      // timers_ gets it only after the turns field and the name have passed.
      model.timers.push_back(
          {std::string(description.argument), room, file.path, line.number, line.text});
      problem = TurnsFieldProblem("%T", line.text, kDirectiveTurnsPosition, description.argument);
      if (problem) break;
      if (auto name = TimerNameProblem(description.argument)) {
        problem = Quoted(line.text) + ": " + *name;
        break;
      }
      timers_.push_back(
          {std::string(description.argument), room, file.path, line.number, line.text});
      break;
    case DescriptionDirective::kText:
      problem = NearDirective(line.text);
      // Lets CheckDescription leave out its message about a missing "%H", which would have the
      // same cause.
      if (problem && UpperCase(TrimBlanks(line.text)) == "%H") reading.nearEndReported = true;
      break;
    case DescriptionDirective::kPause:
    case DescriptionDirective::kEnd:
      break;
  }
  return problem;
}

// Marks in `inside` the lines from "&DESC" through "%H" and reports the problems between them. The
// caller must size `inside` to the script beforehand. Without a "&DESC" nothing is marked.
void GameChecker::CheckDescription(const SourceFile& file, const std::string& room,
                                   std::vector<bool>& inside) {
  const std::size_t count = file.script.size();
  const std::optional<std::size_t> start = FindDescriptionStart(file);
  if (!start) {
    ReportMissingDescription(file);
    return;
  }
  inside[*start] = true;
  // Starts are only appended to timers_, so those from this index on belong to this description,
  // and a pass-on can move them without touching earlier ones.
  const std::size_t firstTimer = timers_.size();
  DescriptionReading reading;
  bool ended = false;
  for (std::size_t i = *start + 1; i < count; ++i) {
    inside[i] = true;
    // Tested before passedOn, so that the lines after a pass-on are still marked and the "%H"
    // behind them still ends the description.
    if (ClassifyDescriptionLine(file.Script(i).text).directive == DescriptionDirective::kEnd) {
      ended = true;
      break;
    }
    if (reading.passedOn) continue;  // never read
    if (auto problem = DescriptionLineProblem(file, i, room, reading)) {
      Report(file.path, file.Script(i).number, *problem);
    }
  }
  if (!ended) {
    // After a pass-on the remaining lines are not read, so a missing "%H" changes nothing and is
    // not reported.
    if (!reading.passedOn && !reading.nearEndReported) {
      Report(file.path, file.Script(*start).number,
             "no \"%H\" ends the description begun here, so every later line of the file is "
             "shown as part of it");
    }
    // For the blocks, the description ends at the first section line.
    for (std::size_t j = *start + 1; j < count; ++j) {
      if (IsSection(file.Script(j).text)) {
        // Takes the marks back from the section line onward. If the file has no section line after
        // the start, everything stays marked to its end.
        for (std::size_t k = j; k < count; ++k) inside[k] = false;
        break;
      }
    }
  }
  // Runs after the loop, when every timer start before the pass-on has been recorded.
  if (reading.passedOn) MoveTimersToPassedOnRoom(room, firstTimer, reading.passOnRoom);
}

void GameChecker::MoveTimersToPassedOnRoom(const std::string& room, std::size_t firstTimer,
                                           const std::string& passOnRoom) {
  // Room timers started before a %P fire in the room passed on to (unknown
  // when that room is missing).
  for (std::size_t t = firstTimer; t < timers_.size(); ++t) {
    // Global timers keep the room they were started in, as they are not tied to the room passed on
    // to.
    if (!IsGlobalTimer(timers_[t].name)) timers_[t].room = passOnRoom;
  }
  Room& model = model_.rooms[room];
  for (TimerStart& timer : model.timers) {
    // The model takes the name as written, even if ReferToRoom did not accept it, whereas timers_
    // gets passOnRoom. No start index is needed, because the list belongs to this room.
    if (!IsGlobalTimer(timer.name)) timer.room = model.passOn->room;
  }
}

}  // namespace korqun::check
