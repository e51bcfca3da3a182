// What UNDO takes back: for each of the last turns, the game as it stood at
// the prompt before that turn's line was typed, a snapshot of it
// (gamefiles/prompt_snapshot.h). A turn keeps the score, the
// step count and the room at once, and the content of the inventory or timer
// file only when it is about to change the file for the first time; a turn
// that changes neither file costs nothing but those values. The owner of the
// state files (gamefiles/state_files.h) hands a file over before the turn's
// first change of it, and fills the copies that its readers make of what the
// turn found, so that most changes (they come after a read of the whole
// file: the timer tick, an item test, the copy of a rewrite) cost no file
// operation of their own. The history itself reads and writes no file, and
// nothing of it is written to disk. The undo command is gamefiles/undo.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/prompt_snapshot.h"

namespace korqun {

// What a reader of a state file has read of it in the running turn, before
// the turn changed it: the bytes as the file holds them (no line rule
// applied), whole once the reader has met the file's end.
struct ReadCopy {
  std::string bytes;
  bool whole = false;
  bool filling = false;  // a reader is copying into it
};

class TurnHistory {
 public:
  // The turns UNDO can take back, and the most file content kept for them;
  // beyond either the oldest turns are dropped first.
  static constexpr std::size_t kMostTurns = 100;
  static constexpr std::size_t kMostBytes = 4 * 1024 * 1024;

  // A game starts with no turns behind it.
  void Clear();
  // At the prompt: the turn about to be typed starts from this snapshot (its
  // room, score and step count; a state file it holds is kept as Keep keeps
  // it; its window is not kept).
  void BeginTurn(const PromptSnapshot& prompt);
  // The same for a prompt that holds no state file, from its values: what
  // the turn loop begins every turn with, no snapshot made.
  void BeginTurn(std::string_view room, std::int16_t score, std::int16_t stepCount);
  // Whether the running turn has yet to keep `file` as it found it: before
  // the turn's first change of the file, its owner hands it over (Keep).
  bool Wants(StateFile file) const;
  // Where a reader of `file` about to be opened copies what it reads, while
  // the running turn wants the file and no copy of it is whole or being
  // made; nullptr otherwise. A copy holds at most kMostBytes: a reader drops
  // a longer one.
  ReadCopy* CopyFor(StateFile file);
  // The whole copy that a reader made of `file`, taken out; nullopt when
  // none is whole.
  std::optional<std::string> TakeWholeCopy(StateFile file);
  // What the running turn found of `file`, before its first change of it;
  // nullopt for a file longer than the history holds, which leaves no turn
  // before this one to go back to.
  void Keep(StateFile file, std::optional<FileContent> found);
  // The game as it was at the prompt before the previous turn, taken out of
  // the history together with the running turn (UNDO is typed at its prompt,
  // so it has changed nothing); a state file it leaves out is as it is now.
  // nullopt when no such turn is kept, and then nothing changes and the
  // running turn goes on.
  std::optional<PromptSnapshot> TakeBack();

  std::size_t TurnsKept() const;  // turns that UNDO can take back
  std::size_t BytesKept() const { return bytes_; }

 private:
  // A turn is the snapshot of its prompt, its files as the turn found them
  // before it changed them.
  using Turn = PromptSnapshot;
  static std::size_t SizeOf(const Turn& turn);
  Turn& Newest() { return turns_[(first_ + count_ - 1) % turns_.size()]; }
  const Turn& Newest() const { return turns_[(first_ + count_ - 1) % turns_.size()]; }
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
