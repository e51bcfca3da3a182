#include "state/timers.h"

#include <optional>
#include <set>

#include "files/numbers.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/state_files.h"

namespace korqun {
namespace {

// Positions the block file after its "[TIMER]" line; false when it has none.
bool FindTimerSection(Game& game, GameFile& file) {
  return SkipToScriptLine(game, file, kTimerSection, EndTest::kByRead);
}

}  // namespace

TimerLine SplitTimerLine(std::string_view line) {
  std::size_t blank = line.size() > 2 ? line.find(' ', 2) : std::string_view::npos;
  // A step of one character, as a hand-written line may have it ("8 bomb"):
  // its blank is character 2, and the name follows it.
  if (line.size() > 2 && line[0] != ' ' && line[1] == ' ' && line[2] != ' ') blank = 1;
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

std::string FormatTimerLine(long long dueStep, std::string_view name) {
  std::string digits = std::to_string(dueStep < 0 ? -dueStep : dueStep);
  if (digits.size() == 1) digits.insert(0, "0");
  if (dueStep < 0) digits.insert(0, "-");
  digits += ' ';
  digits.append(name);
  return digits;
}

void SetTimer(Game& game, double turns, std::string_view name, std::string_view label) {
  GameState& state = game.state;
  {
    StateFileReader timers(game, StateFile::kTimers, label);
    while (std::optional<std::string_view> line = ReadScriptLineView(game, timers.file())) {
      if (SplitTimerLine(*line).name == name) {
        DebugTrace(game, "has timer");
        return;
      }
    }
    timers.file().Close();
  }
  // Turns arrive from two characters; halves and fractions round to whole turns.
  const auto wholeTurns = static_cast<long long>(RoundHalfEven(turns));
  const long long due = state.stepCount + wholeTurns;
  const std::string line = FormatTimerLine(due, name);
  // The width of the due step before a single digit got its "0".
  const std::size_t dueWidth = due >= 0 && due < 10 ? 1 : SplitTimerLine(line).due.size();
  DebugTrace(game, SignedForm(wholeTurns) + SignedForm(state.stepCount) + SignedForm(due) +
                       SignedForm(static_cast<long long>(dueWidth)));
  AppendStateLine(game, StateFile::kTimers, line, label);
}

void TickTimers(Game& game, GameFile& roomFile, TimerBlockRunner runBlock, std::string& label) {
  GameState& state = game.state;
  std::optional<StateFileReader> timers;
  timers.emplace(game, StateFile::kTimers, label);
  // The command's own reads begin here: what fails from now on is a file
  // error, also when a LOAD that found no saved game left its reaction armed.
  game.ArmReaction(Reaction::kFileError);
  std::optional<GameFile> globalActions;
  // Each name fires at most once per tick, so that blocks which start
  // zero-turn timers for one another cannot make a tick endless.
  std::set<std::string, std::less<>> fired;
  // The scan starts over after every block, in the rewritten file.
  while (std::optional<std::string_view> line = ReadScriptLineView(game, timers->file())) {
    TimerLine timer = SplitTimerLine(*line);
    if (NumericValue(timer.due) != state.stepCount) continue;
    if (fired.count(timer.name) != 0) continue;
    const std::string name(timer.name);
    // The block's file is read, and its block run, under the label in force.
    GameFile* blockFile = nullptr;
    if (IsGlobalTimer(name)) {
      if (globalActions) {
        globalActions->Relabel(label);
        globalActions->Rewind();
      } else {
        globalActions.emplace(game, LabelledAs(GlobalActionPath(state.gameFolder), label),
                              Access::kRead);
      }
      blockFile = &*globalActions;
    } else {
      roomFile.Relabel(label);
      roomFile.Rewind();
      blockFile = &roomFile;
    }
    if (!FindTimerSection(game, *blockFile)) {
      DebugTrace(game, "There was an error while trying to find timers in room '" +
                           state.currentRoom + "'.");
      return;
    }
    fired.insert(name);
    runBlock(game, *blockFile, name);
    timers.reset();
    RemoveTimers(game, name);
    label = kTimerFileLabel;
    timers.emplace(game, StateFile::kTimers, label);
  }
}

void RemoveTimers(Game& game, std::string_view name) {
  StateFileRewrite timers(game, StateFile::kTimers, kTimerFileLabel);
  const bool all = UpperCase(name) == "ALL";
  while (std::optional<std::string_view> line = ReadScriptLineView(game, timers.old())) {
    std::string_view lineName = SplitTimerLine(*line).name;
    bool keep = all ? IsGlobalTimer(lineName) : lineName != name;
    if (keep) timers.WriteLine(*line);
  }
  timers.Install();
  DebugTrace(game, "timer " + std::string(name) + " deleted.");
}

}  // namespace korqun
