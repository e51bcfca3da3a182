#include "rooms/turn_loop.h"

#include <array>
#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/paths.h"
#include "gamefiles/text.h"
#include "gamefiles/transfer.h"
#include "rooms/action_lookup.h"
#include "rooms/inventory_listing.h"
#include "saves/load_saved_game.h"
#include "saves/save_game.h"
#include "state/timers.h"

namespace korqun {
namespace {

constexpr std::size_t kSaveNameLength = 8;

// Characters 6 to 13 of the upper-cased line.
std::string SaveName(std::string_view upper) {
  return std::string(TextAt(upper, 6, kSaveNameLength));
}

void Look(Game&, std::string_view, std::string_view) {}

void SaveHelp(Game& game, std::string_view, std::string_view) {
  game.console.PrintLine(
      "To save a game, type `SAVE` and the name (UP TO 8 CHARACTERS ONLY) of the savegame. If "
      "that savegame exists, IT WILL BE OVERWRITTEN.");
  game.console.PrintLine("");
}

void Save(Game& game, std::string_view, std::string_view upper) {
  SaveGame(game, SaveName(upper));
  game.console.PrintLine("");
}

void LoadHelp(Game& game, std::string_view, std::string_view) {
  game.console.PrintLine("To load a game, type `LOAD` and the name of the savegame.");
  game.console.PrintLine("");
}

void Load(Game& game, std::string_view, std::string_view upper) {
  LoadSavedGame(game, SaveName(upper));
}

void Quit(Game& game, std::string_view, std::string_view) {
  DebugTrace(game, "deleting temp files");
  for (const std::string& path :
       {InventoryPath(game.state.gameFolder), TimerPath(game.state.gameFolder)}) {
    int error = game.files.Remove(path);
    if (error != 0) Fail(game, FailureCodeFromErrno(error), path, error);
  }
  TransferToEnd();
}

void Inventory(Game& game, std::string_view, std::string_view) {
  ListInventory(game);
}

void GiveStepBack(Game& game, std::string_view, std::string_view) {
  if (game.state.stepCount > INT16_MIN) --game.state.stepCount;
}

void Action(Game& game, std::string_view typed, std::string_view) {
  LookUpAction(game, typed);
}

enum class Match { kWhole, kFirstFour, kEmptyLine, kAnything };

struct BuiltIn {
  Match match;
  std::string_view word;
  void (*run)(Game&, std::string_view typed, std::string_view upper);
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

void RunTurnLoop(Game& game) {
  GameState& state = game.state;
  for (;;) {
    game.console.Print(state.playerName);
    const std::string typed = ReadCommandLine(game);
    // Kept in range: a game played past 32767 steps goes on at that count.
    if (state.stepCount < INT16_MAX) ++state.stepCount;
    TickTimers(game);
    const std::string upper = UpperCase(typed);
    FindBuiltIn(typed, upper).run(game, typed, upper);
  }
}

}  // namespace korqun
