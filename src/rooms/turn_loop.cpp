#include "rooms/turn_loop.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "console/console.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/state_files.h"
#include "gamefiles/transfer.h"
#include "gamefiles/turn_history.h"
#include "gamefiles/undo.h"
#include "rooms/action_lookup.h"
#include "rooms/inventory_listing.h"
#include "saves/load_saved_game.h"
#include "saves/save_game.h"
#include "script/run_action.h"
#include "state/timers.h"

namespace korqun {
namespace {

constexpr std::size_t kSaveNameLength = 8;

// Characters 6 to 13 of the upper-cased line.
std::string SaveName(std::string_view upper) {
  return std::string(TextAt(upper, 6, kSaveNameLength));
}

// One typed line and what it is handled with.
struct Turn {
  Game& game;
  GameFile& roomFile;
  std::string_view typed;
  std::string_view upper;
  std::string& label;  // the label in force, which a command may change
};

void Look(const Turn&) {}

void SaveHelp(const Turn& turn) {
  turn.game.console.PrintLine(
      "To save a game, type `SAVE` and the name (UP TO 8 CHARACTERS ONLY) of the savegame. If "
      "that savegame exists, IT WILL BE OVERWRITTEN.");
  turn.game.console.PrintLine("");
}

void Save(const Turn& turn) {
  SaveGame(turn.game, SaveName(turn.upper), turn.label);
  turn.game.console.PrintLine("");
}

void LoadHelp(const Turn& turn) {
  turn.game.console.PrintLine("To load a game, type `LOAD` and the name of the savegame.");
  turn.game.console.PrintLine("");
}

void Load(const Turn& turn) {
  LoadSavedGame(turn.game, SaveName(turn.upper), turn.label);
}

void Quit(const Turn& turn) {
  Game& game = turn.game;
  DebugTrace(game, "deleting temp files");
  RemoveStateFiles(game, turn.label);
  TransferToEnd();
}

void Inventory(const Turn& turn) {
  ListInventory(turn.game);
  turn.label = kInventoryLabel;  // INV named the inventory file last
}

void GiveStepBack(const Turn& turn) {
  std::int16_t& stepCount = turn.game.state.stepCount;
  if (stepCount > INT16_MIN) --stepCount;
}

void Action(const Turn& turn) {
  Console& console = turn.game.console;
  switch (LookUpAction(turn.game, turn.roomFile, turn.typed, turn.label)) {
    case Lookup::kAnswered:
    case Lookup::kNoActions:
      return;
    case Lookup::kNotAnswered:
      console.PrintLine(NotUnderstood(turn.typed));
      console.PrintLine("");
      return;
  }
}

// A due timer's block; what it does not find is not reported.
void RunTimerBlock(Game& game, GameFile& blockFile, std::string_view timerName) {
  RunAction(game, TimerLabel(timerName), blockFile, timerName);
}

enum class Match { kWhole, kFirstFour, kEmptyLine, kAnything };

struct BuiltIn {
  Match match;
  std::string_view word;
  void (*run)(const Turn& turn);
};

// Tried in order; the first that matches decides.
constexpr std::array<BuiltIn, 9> kBuiltIns{{
    {Match::kWhole, "LOOK", Look},
    {Match::kWhole, "SAVE", SaveHelp},
    {Match::kFirstFour, "SAVE", Save},
    {Match::kWhole, "LOAD", LoadHelp},
    {Match::kFirstFour, "LOAD", Load},
    {Match::kWhole, "QUIT", Quit},
    {Match::kWhole, "INV", Inventory},
    {Match::kEmptyLine, "", GiveStepBack},
    {Match::kAnything, "", Action},
}};

bool Matches(const BuiltIn& builtIn, std::string_view typed, std::string_view upper) {
  switch (builtIn.match) {
    case Match::kWhole:
      return upper == builtIn.word;
    case Match::kFirstFour:
      return upper.substr(0, 4) == builtIn.word;
    case Match::kEmptyLine:
      return typed.empty();
    case Match::kAnything:
      return true;
  }
  return false;
}

// The first row that matches; the last row, the action lookup, takes any line.
const BuiltIn& FindBuiltIn(std::string_view typed, std::string_view upper) {
  for (const BuiltIn& builtIn : kBuiltIns) {
    if (Matches(builtIn, typed, upper)) return builtIn;
  }
  return kBuiltIns.back();
}

}  // namespace

bool IsBuiltInCommand(std::string_view typed) {
  return FindBuiltIn(typed, UpperCase(typed)).run != Action;
}

void RunTurnLoop(Game& game, GameFile& roomFile, std::string label) {
  GameState& state = game.state;
  std::string typed;
  std::string upper;  // made again in its own room each turn
  for (;;) {
    game.history->BeginTurn(state.currentRoom, state.score, state.stepCount);
    if (game.watch.atPrompt) game.watch.atPrompt(game);
    // An UNDO line is no turn: it counts no step and ticks no timer, and
    // when nothing is kept to undo the prompt is the same one again.
    for (;;) {
      game.console.Print(state.playerName);
      typed = ReadTypedLine(game);
      upper.clear();
      AppendUpperCase(upper, typed);
      if (upper != kUndoCommand || HoldsActionLabel(game, roomFile, typed)) break;
      UndoTurn(game, label);  // back at the earlier prompt, unless no turn is kept
      game.console.PrintLine("");
    }
    // Kept in range: a game played past 32767 steps goes on at that count.
    if (state.stepCount < INT16_MAX) ++state.stepCount;
    TickTimers(game, roomFile, RunTimerBlock, label);
    FindBuiltIn(typed, upper).run({game, roomFile, typed, upper, label});
  }
}

void ResumeTurnLoop(Game& game, GameFile& roomFile, std::string label) {
  game.console.PrintLine("");
  RunTurnLoop(game, roomFile, std::move(label));
}

}  // namespace korqun
