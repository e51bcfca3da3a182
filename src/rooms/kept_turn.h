// A game taken up again at a prompt where its host kept it (the web page
// keeps the running game across a reload): the room's prompt comes back with
// the score and the step count it had, over the state files the host has put
// back. The room is not entered, so nothing of its description runs again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korqun {

struct Game;
class GameFile;

struct KeptTurn {
  std::string room;
  std::int16_t score = 0;
  std::int16_t stepCount = 0;
};

// Opens the game of state.gameFolder as a kept one, then the room's file; the
// status line is drawn and the turn loop prompts. Never returns.
[[noreturn]] void ResumeKeptTurn(Game& game, std::optional<GameFile>& roomFile,
                                 const KeptTurn& kept);

}  // namespace korqun
