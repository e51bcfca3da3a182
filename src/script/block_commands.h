// The commands of an action block: a word compared in any letter case over
// its length, arguments at fixed positions.
#pragma once

#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// What a command works with: the game, the block's file and its line.
struct BlockContext {
  Game& game;
  GameFile& file;
  double chkitemExpectation = 0;  // kept from one CHKITEM line to the next
};

struct BlockCommand {
  std::string_view word;
  void (*run)(BlockContext& context, std::string_view line);
};

// The commands in the order in which they are tried.
const BlockCommand* FindBlockCommand(std::string_view line);

}  // namespace korqun
