// The description of a room: from "&DESC" to "%H", with its directives.
#include "checker/argument_checks.h"
#include "checker/game_checker.h"
#include "gamefiles/text.h"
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
  if (line.size() >= 2 && line[0] == '%' &&
      std::string_view("pingt").find(line[1]) != std::string_view::npos) {
    return Quoted(line) + " is shown as text: directives are \"%\" and a capital letter";
  }
  return std::nullopt;
}

}  // namespace

void GameChecker::CheckDescription(const SourceFile& file, const std::string& room,
                                   std::vector<bool>& inside) {
  const std::size_t count = file.script.size();
  // The search goes on from the title, so a title of "&DESC" starts it.
  std::size_t start = 1;
  while (start < count && file.Script(start).text != kDescriptionStart) ++start;
  if (start >= count) {
    for (std::size_t i = 1; i < count; ++i) {
      if (UpperCase(TrimBlanks(file.Script(i).text)) == kDescriptionStart) {
        Report(file.path, file.Script(i).number,
               Quoted(file.Script(i).text) +
                   " does not start the description: only \"&DESC\", in capitals and alone on "
                   "its line, does");
        return;
      }
    }
    Report(file.path, 0, "no \"&DESC\" line: the room shows no description");
    return;
  }
  inside[start] = true;
  Room& model = model_.rooms[room];

  bool ended = false;
  bool passedOn = false;
  bool nearEndReported = false;
  std::string passOnRoom;
  std::size_t firstTimer = timers_.size();
  std::size_t i = start + 1;
  for (; i < count; ++i) {
    const SourceLine& line = file.Script(i);
    inside[i] = true;
    const DescriptionLine description = ClassifyDescriptionLine(line.text);
    if (description.directive == DescriptionDirective::kEnd) {
      ended = true;
      break;
    }
    if (passedOn) continue;  // never read
    std::string_view separator = TextAt(line.text, 3, 1);
    bool takesArgument = description.directive != DescriptionDirective::kText &&
                         description.directive != DescriptionDirective::kPause;
    std::optional<std::string> problem;
    if (takesArgument && description.directive != DescriptionDirective::kStartTimer &&
        !separator.empty() && IsAlphanumeric(separator[0])) {
      problem = Quoted(line.text) + ": the argument starts at column 4, so this names " +
                Quoted(description.argument) + "; write " +
                Quoted(line.text.substr(0, 2) + " " + line.text.substr(2));
    }
    switch (description.directive) {
      case DescriptionDirective::kPassOn:
        passedOn = true;
        model.passOn = Move{std::string(description.argument), file.path, line.number};
        if (problem) break;
        if (ReferToRoom(file.path, line.number, Quoted(line.text), description.argument)) {
          passOnRoom = description.argument;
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
        if (i + 1 < count && file.Script(i + 1).text == "%H") {
          bool held = description.directive == DescriptionDirective::kSkipIfHeld;
          problem = "while the player " + std::string(held ? "carries" : "lacks") + " " +
                    Quoted(description.argument) + ", " + Quoted(line.text) +
                    " drops the next line, the \"%H\" on line " +
                    std::to_string(file.Script(i + 1).number) + ", and the description runs on";
        }
        break;
      }
      case DescriptionDirective::kGive:
        if (problem) break;
        if (auto item = ItemProblem(description.argument)) {
          problem = Quoted(line.text) + ": " + *item;
        }
        UseItem(itemsGiven_, description.argument, file.path, line.number, line.text);
        break;
      case DescriptionDirective::kStartTimer:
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
        if (problem && UpperCase(TrimBlanks(line.text)) == "%H") nearEndReported = true;
        break;
      case DescriptionDirective::kPause:
      case DescriptionDirective::kEnd:
        break;
    }
    if (problem) Report(file.path, line.number, *problem);
  }
  if (!ended) {
    if (!passedOn && !nearEndReported) {
      Report(file.path, file.Script(start).number,
             "no \"%H\" ends the description begun here, so every later line of the file is "
             "shown as part of it");
    }
    // For the blocks, the description ends at the first section line.
    for (std::size_t j = start + 1; j < count; ++j) {
      if (IsSection(file.Script(j).text)) {
        for (std::size_t k = j; k < count; ++k) inside[k] = false;
        break;
      }
    }
  }
  // Room timers started before a %P fire in the room passed on to (unknown
  // when that room is missing).
  if (passedOn) {
    for (std::size_t t = firstTimer; t < timers_.size(); ++t) {
      if (!IsGlobalTimer(timers_[t].name)) timers_[t].room = passOnRoom;
    }
    for (TimerStart& timer : model.timers) {
      if (!IsGlobalTimer(timer.name)) timer.room = model.passOn->room;
    }
  }
}

}  // namespace korqun::check
