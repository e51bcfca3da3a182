// Everything one run of the interpreter works with: the console, the file
// system, the game state, the armed failure reaction and the room file, which
// stays open while its room is current.
#pragma once

#include <optional>

#include "console/console.h"
#include "gamefiles/failure.h"
#include "gamefiles/file_system.h"
#include "gamefiles/game_file.h"
#include "gamefiles/game_state.h"

namespace korqun {

struct Game {
  Game(Console& console, FileSystem& files) : console(console), files(files) {}

  void ArmReaction(Reaction reaction) { armedReaction = reaction; }

  Console& console;
  FileSystem& files;
  GameState state;
  Reaction armedReaction = Reaction::kNone;
  std::optional<GameFile> roomFile;
  bool debugTrace = false;  // the DEBUG: lines are shown
};

}  // namespace korqun
