// A game taken up again at a prompt where its host kept it (the web page
// keeps the running game across a reload, a terminal across a kill): the
// room's prompt comes back with the score and the step count it had, over
// the state files as they were then. The room is not entered, so nothing of
// its description runs again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gamefiles/state_files.h"

namespace korqun {

struct Game;
class GameFile;

struct KeptTurn {
  std::string room;
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
  // The inventory and timer files as they were, put back once the game is
  // open; none where the host has put them back itself (the web page).
  std::optional<FileContent> files[kStateFiles] = {};
};

// Opens the game of state.gameFolder as a kept one, puts back the state
// files the kept turn holds, then opens the room's file; the status line is
// drawn and the turn loop prompts. Never returns.
[[noreturn]] void ResumeKeptTurn(Game& game, std::optional<GameFile>& roomFile,
                                 const KeptTurn& kept);

}  // namespace korqun
