// A game over the in-memory file system, with a plain console that records
// what the player would see.
#pragma once

#include <string>

#include "console/plain/plain_console.h"
#include "gamefiles/game.h"
#include "support/memory_file_system.h"

namespace korqun {

struct TestGame {
  explicit TestGame(std::string input = "") : console(std::move(input), &transcript) {}
  std::string Transcript() {
    console.Flush();
    return transcript;
  }
  MemoryFileSystem files;
  std::string transcript;
  PlainConsole console;
  Game game{console, files};
};

}  // namespace korqun
