// What the checker learns about a game while it reads it: the rooms, their
// blocks and the moves, timers and endings in them. The walk over the rooms
// and the map are made from it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korqun::check {

// A line that moves the player: a GOTO, or the %P of a description.
struct Move {
  std::string room;  // as the line names it
  std::string path;
  std::size_t line = 0;
};

// A timer started by a line, with the room whose file is open when it fires
// (empty when that depends on where the player is).
struct TimerStart {
  std::string name;
  std::string room;
  std::string path;
  std::size_t line;
  std::string text;
};

// The lines from a label (or labels in a row) to the block's "END".
struct Block {
  std::vector<std::string> labels;  // as written: "@NORTH", "&tide"
  std::size_t line = 0;             // the first label's line
  bool timer = false;               // labelled "&": run when a timer fires
  bool findable = false;            // a label stands where the lookup finds it
  std::vector<Move> gotos;
  std::vector<std::string> timers;  // names its TIMER lines start
  bool wins = false;
  bool loses = false;
};

// Where the labels of a file stand and where its sections begin.
struct Label {
  std::string text;
  std::size_t script;  // index of the label line among the script lines
  std::size_t line;    // its physical line
};
struct BlockFile {
  std::string path;
  std::optional<std::size_t> actionSection;
  std::optional<std::size_t> timerSection;
  std::vector<Label> labels;
  std::vector<Block> blocks;
};

struct Room {
  BlockFile file;
  std::optional<std::string> title;  // line 2, when the file has one
  std::optional<Move> passOn;        // the description's %P
  std::vector<TimerStart> timers;    // started by the description
};

struct GameModel {
  std::string title;                     // line 2 of the descriptor
  std::optional<std::string> firstRoom;  // when its room file exists
  std::map<std::string, Room> rooms;     // every room file read
  std::optional<BlockFile> globalActions;
};

// What can happen in play, found by a walk from the first room: the rooms
// the player can enter and the blocks that can run.
struct Reach {
  std::set<std::string> rooms;
  std::set<const Block*> blocks;
};

// Empty when the game has no first room to start from.
Reach WalkFromFirstRoom(const GameModel& model);

// How two names that are not equal differ when they differ only a little: in
// letter case, in blanks, or by one character added, dropped, changed or
// swapped with its neighbour; nothing when they differ more.
std::optional<std::string> NearMiss(const std::string& a, const std::string& b);

}  // namespace korqun::check
