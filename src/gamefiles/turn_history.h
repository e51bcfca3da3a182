// What UNDO takes back: for each of the last turns, the game as it stood at
// the prompt before that turn's line was typed. A turn keeps the score, the
// step count and the room at once, and the content of the inventory or timer
// file only when it is about to change the file for the first time; a turn
// that changes neither file costs nothing but those values. Most changes come
// after a read of the whole file (the timer tick, an item test, the copy of a
// rewrite), whose bytes are taken as the reader reads them, so that keeping
// the content costs no file operation of its own. Nothing of it is written to
// disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/line_reader.h"

namespace korqun {

struct Game;
struct GameState;
class GameFile;

enum class StateFile { kInventory, kTimers };
inline constexpr std::size_t kStateFiles = 2;

// A state file's bytes, or that there was no such file.
struct FileContent {
  bool exists = false;
  std::string bytes;
};

// The game at an earlier prompt. A file without content is as it is now.
struct EarlierTurn {
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
  std::string room;
  std::optional<FileContent> files[kStateFiles];
};

class TurnHistory {
 public:
  // The turns UNDO can take back, and the most file content kept for them;
  // beyond either the oldest turns are dropped first.
  static constexpr std::size_t kMostTurns = 100;
  static constexpr std::size_t kMostBytes = 4 * 1024 * 1024;

  // A game starts with no turns behind it.
  void Clear();
  // At the prompt: the turn about to be typed starts from these values.
  void BeginTurn(const GameState& state);
  // A reader of a state file, just opened: while the running turn has not
  // changed the file, what the reader reads of it is what the turn found.
  void Watch(StateFile file, GameFile& reader);
  // Before the running turn changes a state file; the first call of a turn
  // for a file reads what the file holds. A file that cannot be read goes to
  // the armed reaction, unless a watched reader has read it whole.
  void BeforeChange(Game& game, StateFile file);
  // The game as it was at the prompt before the previous turn, taken out of
  // the history together with the running turn (UNDO is typed at its prompt,
  // so it has changed nothing); nullopt when no such turn is kept, and then
  // nothing changes and the running turn goes on.
  std::optional<EarlierTurn> TakeBack();

  std::size_t TurnsKept() const;  // turns that UNDO can take back
  std::size_t BytesKept() const { return bytes_; }

 private:
  struct Turn {
    std::int16_t score = 0;
    std::int16_t stepCount = 0;
    std::string room;
    std::optional<FileContent> before[kStateFiles];  // as the turn found it
  };
  static std::size_t SizeOf(const Turn& turn);
  Turn& Newest() { return turns_[(first_ + count_ - 1) % turns_.size()]; }
  void DropOldest();
  void KeepWithinBound();

  // A ring of the running turn and the kMostTurns before it.
  std::vector<Turn> turns_ = std::vector<Turn>(kMostTurns + 1);
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool turnRunning_ = false;    // the newest turn is being played
  ReadCopy seen_[kStateFiles];  // read by the running turn before it changed them
  std::size_t bytes_ = 0;
};

}  // namespace korqun
