#include "script/block_commands.h"

#include <array>
#include <string>

#include "console/console.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/status_line.h"
#include "gamefiles/transfer.h"
#include "script/end_game.h"
#include "state/inventory.h"
#include "state/timers.h"

namespace korqun {
namespace {

void Goto(BlockContext& context, const BlockArguments& arguments) {
  std::string room(arguments.argument);
  RemoveTimers(context.game, "all");
  // A timer whose block moves on ends all the same (a global one is not among
  // "all"), or its stale line would keep the name from being started again.
  if (context.firingTimer) RemoveTimers(context.game, *context.firingTimer);
  TransferToRoom(std::move(room));
}

// The argument is added to the score, it does not replace it: at 32760, "SCORE 10" ends at 32767.
void Score(BlockContext& context, const BlockArguments& arguments) {
  Game& game = context.game;
  // Kept in range: beyond it the score stays at the nearest end.
  game.state.score = RoundClampedToInt16(game.state.score + NumericValue(arguments.argument));
  // Drawing the status line moves the cursor, so the row is noted first and the text goes on at
  // its first column.
  int row = game.console.CursorRow();
  DrawStatusLine(game, game.state.roomTitle, game.state.score);
  game.console.MoveCursor(row, 1);
}

void Say(BlockContext& context, const BlockArguments& arguments) {
  context.game.console.PrintLine(arguments.argument);
}

void Item(BlockContext& context, const BlockArguments& arguments) {
  Game& game = context.game;
  std::string item(arguments.argument);
  if (!HasItem(game, item, context.file.label())) {
    AddItem(game, item, context.file.label());
    game.console.PrintLine(ReadScriptLine(game, context.file));
    ReadScriptLineView(game, context.file);
  } else {
    ReadScriptLineView(game, context.file);
    game.console.PrintLine(ReadScriptLine(game, context.file));
  }
}

void SilentItem(BlockContext& context, const BlockArguments& arguments) {
  std::string item(arguments.argument);
  const std::string& label = context.file.label();
  if (!HasItem(context.game, item, label)) AddItem(context.game, item, label);
}

void RemoveItemCommand(BlockContext& context, const BlockArguments& arguments) {
  std::string item(arguments.argument);
  const std::string& label = context.file.label();
  if (HasItem(context.game, item, label)) RemoveItem(context.game, item, label);
}

void Wait(BlockContext& context, const BlockArguments&) {
  context.game.console.PrintLine("Press any key...");
  WaitForKey(context.game);
}

void CheckItem(BlockContext& context, const BlockArguments& arguments) {
  Game& game = context.game;
  DebugTrace(game, "yeah it`s a chkitem");
  double digit = NumericValue(arguments.field);
  if (digit == 1) context.chkitemExpectation = 0;
  if (digit == 0) context.chkitemExpectation = 1;
  double has = HasItem(game, arguments.argument, context.file.label()) ? 1 : 0;
  if (has == context.chkitemExpectation) {
    DebugTrace(game, "this should work, but guess what, IT DOESN`T!");
    // The skipped line is read raw: a comment line is the one skipped.
    std::string_view skipped;
    context.file.NextLine(skipped);
  }
}

void Lose(BlockContext& context, const BlockArguments&) {
  EndGame(context.game, false);
}
void Win(BlockContext& context, const BlockArguments&) {
  EndGame(context.game, true);
}

void Timer(BlockContext& context, const BlockArguments& arguments) {
  SetTimer(context.game, NumericValue(arguments.field), arguments.argument, context.file.label());
}

void StopTimer(BlockContext& context, const BlockArguments& arguments) {
  RemoveTimers(context.game, arguments.argument);
  // The rest of the block, its file's reads too, is named by the timer file.
  context.file.Relabel(kTimerFileLabel);
}

using enum BlockArgument;
using Id = BlockCommandId;

// The positions assume one blank between the word and its argument.
constexpr std::array<BlockCommand, kBlockCommandCount> kCommands{{
    {Id::kGoto, "GOTO", kRoom, 6, 0, 0, 0, Goto},
    {Id::kScore, "SCORE", kNumber, 7, 0, 0, 0, Score},
    {Id::kSay, "SAY", kText, 5, 0, 0, 0, Say},
    {Id::kItem, "ITEM", kItem, 6, 0, 0, 2, Item},
    {Id::kSilentItem, "SITEM", kItem, 7, 0, 0, 0, SilentItem},
    {Id::kRemoveItem, "RMITEM", kItem, 8, 0, 0, 0, RemoveItemCommand},
    {Id::kWait, "WAIT", kNone, 0, 0, 0, 0, Wait},
    {Id::kCheckItem, "CHKITEM", kItem, 11, 9, 1, 0, CheckItem},
    {Id::kLose, "LOSE", kNone, 0, 0, 0, 0, Lose},
    {Id::kWin, "WIN", kNone, 0, 0, 0, 0, Win},
    {Id::kTimer, "TIMER", kTimerName, 10, 7, 2, 0, Timer},
    {Id::kStopTimer, "DISTIMER", kTimerName, 10, 0, 0, 0, StopTimer},
}};

// One row for each command, in the order of BlockCommandId (a missing row
// would be one of zeros, with the id of the first).
constexpr bool RowsFollowTheIds() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (static_cast<std::size_t>(kCommands[i].id) != i) return false;
  }
  return true;
}
// A row added out of order, or left out, stops the build here.
static_assert(RowsFollowTheIds());

}  // namespace

std::span<const BlockCommand> BlockCommands() {
  return kCommands;
}

const BlockCommand* FindBlockCommand(std::string_view line) {
  if (line.empty()) return nullptr;
  // Rows whose word starts otherwise are passed over at one byte's compare.
  char first = line[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  for (const BlockCommand& command : kCommands) {
    if (command.word[0] == first && StartsWithWordAnyCase(line, command.word)) return &command;
  }
  return nullptr;
}

// Positions count from 1. In "TIMER 09 bell" the field is the two characters from 7, "09", and the
// argument runs from 10, "bell".
BlockArguments ArgumentsOf(const BlockCommand& command, std::string_view line) {
  BlockArguments arguments;
  // Position 0 marks a part the command does not have; it is then left as constructed.
  if (command.fieldPosition != 0) {
    arguments.field = TextAt(line, command.fieldPosition, command.fieldWidth);
  }
  if (command.argumentPosition != 0) {
    arguments.argument = TextFrom(line, command.argumentPosition);
  }
  return arguments;
}

}  // namespace korqun
