// What a host that keeps the running game for later is told (the web page
// keeps it across a reload): the game at each prompt of a room's turn loop,
// and the end of that game. Both may be empty; neither changes the game.
#pragma once

#include <functional>

namespace korqun {

struct Game;

struct PlayWatch {
  // At the prompt, before it is shown: the game state, and the state files
  // as the turn about to be typed finds them (read through
  // gamefiles/state_files.h).
  std::function<void(Game& game)> atPrompt;
  // The game is won or lost: there is nothing left to go on with.
  std::function<void()> gameOver;
};

}  // namespace korqun
