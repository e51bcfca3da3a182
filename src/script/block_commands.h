// The commands of an action block: a word compared in any letter case over
// its length, arguments at fixed positions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// What a command works with: the game, the block's file and its line. The
// file's label is the label in force while the block runs: its failures, and
// those of the item and timer operations the block runs, name it.
struct BlockContext {
  Game& game;
  GameFile& file;
  double chkitemExpectation = 0;  // kept from one CHKITEM line to the next
  // The timer whose block this is, when the timer tick runs it.
  std::optional<std::string_view> firingTimer = std::nullopt;
};

// What the text from a command's argument position names.
enum class BlockArgument { kNone, kRoom, kNumber, kText, kItem, kTimerName };

// A command's arguments as they stand in its line.
struct BlockArguments {
  std::string_view field;     // the fixed-width field (CHKITEM's digit, TIMER's turns)
  std::string_view argument;  // the text from the argument position to the end
};

// Every command of an action block, in the order in which a line is tried
// against them. The table in block_commands.cpp gives each one its word,
// its arguments and its handler, one row per value in this order; the
// checker switches on these values, so a new command is a value here, its
// row and handler there, and the checker's cases the compiler asks for.
enum class BlockCommandId {
  kGoto,
  kScore,
  kSay,
  kItem,
  kSilentItem,
  kRemoveItem,
  kWait,
  kCheckItem,
  kLose,
  kWin,
  kTimer,
  kStopTimer,  // the last: it gives the count
};
inline constexpr std::size_t kBlockCommandCount =
    static_cast<std::size_t>(BlockCommandId::kStopTimer) + 1;

struct BlockCommand {
  BlockCommandId id;
  std::string_view word;
  BlockArgument argument;
  std::size_t argumentPosition;  // 1-based; 0 when the command takes none
  std::size_t fieldPosition;     // 1-based; 0 when the command has no field
  std::size_t fieldWidth;
  // Lines after the command line that belong to it (ITEM's two messages).
  std::size_t messageLines;
  void (*run)(BlockContext& context, const BlockArguments& arguments);
};

// Every command, in the order of BlockCommandId, which is the order in
// which they are tried.
std::span<const BlockCommand> BlockCommands();
// The first command, in the order in which they are tried, whose word the
// line begins with; nullptr for none.
const BlockCommand* FindBlockCommand(std::string_view line);
BlockArguments ArgumentsOf(const BlockCommand& command, std::string_view line);

// The line that closes a block: exactly these three capitals.
inline constexpr std::string_view kBlockEnd = "END";

}  // namespace korqun
