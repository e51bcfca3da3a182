// The handful of values the interpreter keeps in memory; everything else about
// a game lives in its files. One instance per run.
#pragma once

#include <cstdint>
#include <string>

namespace korqun {

struct GameState {
  std::string gameFolder;
  std::string playerName;
  std::string roomTitle;
  std::string currentRoom;
  std::string currentFileLabel;  // the file that a FileError message names
  std::int16_t maxPoints = 0;
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
  std::int16_t actionMisses = 0;  // files in which the current command was not found
  std::int16_t resumeFlag = 0;    // 1: the next room entry goes straight back to the prompt

  // End-of-file signals: every end of a file read sets them all; each reader
  // clears and watches its own.
  std::int16_t eofFlag = 0;
  std::int16_t timerScanEof = 0;
  std::int16_t timerCopyEof = 0;
  std::int16_t inventoryEofCount = 0;
};

void SignalEndOfFile(GameState& state);

}  // namespace korqun
