#include "script/block_commands.h"

#include <array>
#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/numbers.h"
#include "gamefiles/text.h"
#include "gamefiles/transfer.h"
#include "rooms/status_line.h"
#include "script/end_game.h"
#include "state/inventory.h"
#include "state/timers.h"

namespace korqun {
namespace {

void Goto(BlockContext& context, std::string_view line) {
  std::string room(TextFrom(line, 6));
  context.game.roomFile.reset();
  RemoveTimers(context.game, "all");
  TransferToRoom(std::move(room));
}

void Score(BlockContext& context, std::string_view line) {
  Game& game = context.game;
  // Kept in range: beyond it the score stays at the nearest end.
  game.state.score = RoundClampedToInt16(game.state.score + NumericValue(TextFrom(line, 7)));
  int row = game.console.CursorRow();
  DrawStatusLine(game, game.state.roomTitle, game.state.score);
  game.console.MoveCursor(row, 1);
}

void Say(BlockContext& context, std::string_view line) {
  context.game.console.PrintLine(TextFrom(line, 5));
}

void Item(BlockContext& context, std::string_view line) {
  Game& game = context.game;
  std::string item(TextFrom(line, 6));
  if (!HasItem(game, item)) {
    AddItem(game, item);
    game.console.PrintLine(ReadScriptLine(game, context.file));
    ReadScriptLineView(game, context.file);
  } else {
    ReadScriptLineView(game, context.file);
    game.console.PrintLine(ReadScriptLine(game, context.file));
  }
}

void SilentItem(BlockContext& context, std::string_view line) {
  std::string item(TextFrom(line, 7));
  if (!HasItem(context.game, item)) AddItem(context.game, item);
}

void RemoveItemCommand(BlockContext& context, std::string_view line) {
  std::string item(TextFrom(line, 8));
  if (HasItem(context.game, item)) RemoveItem(context.game, item);
}

void Wait(BlockContext& context, std::string_view) {
  context.game.console.PrintLine("Press any key...");
  WaitForKey(context.game);
}

void CheckItem(BlockContext& context, std::string_view line) {
  Game& game = context.game;
  DebugTrace(game, "yeah it`s a chkitem");
  double digit = NumericValue(TextAt(line, 9, 1));
  if (digit == 1) context.chkitemExpectation = 0;
  if (digit == 0) context.chkitemExpectation = 1;
  double has = HasItem(game, TextFrom(line, 11)) ? 1 : 0;
  if (has == context.chkitemExpectation) {
    DebugTrace(game, "this should work, but guess what, IT DOESN`T!");
    // The skipped line is read raw: a comment line is the one skipped.
    std::string_view skipped;
    if (!context.file.NextLine(skipped)) SignalEndOfFile(game.state);
  }
}

void Lose(BlockContext& context, std::string_view) {
  EndGame(context.game, false);
}
void Win(BlockContext& context, std::string_view) {
  EndGame(context.game, true);
}

void Timer(BlockContext& context, std::string_view line) {
  SetTimer(context.game, NumericValue(TextAt(line, 7, 2)), TextFrom(line, 10));
}

void StopTimer(BlockContext& context, std::string_view line) {
  RemoveTimers(context.game, TextFrom(line, 10));
}

constexpr std::array<BlockCommand, 12> kCommands{{
    {"GOTO", Goto},
    {"SCORE", Score},
    {"SAY", Say},
    {"ITEM", Item},
    {"SITEM", SilentItem},
    {"RMITEM", RemoveItemCommand},
    {"WAIT", Wait},
    {"CHKITEM", CheckItem},
    {"LOSE", Lose},
    {"WIN", Win},
    {"TIMER", Timer},
    {"DISTIMER", StopTimer},
}};

}  // namespace

const BlockCommand* FindBlockCommand(std::string_view line) {
  for (const BlockCommand& command : kCommands) {
    if (StartsWithWordAnyCase(line, command.word)) return &command;
  }
  return nullptr;
}

}  // namespace korqun
