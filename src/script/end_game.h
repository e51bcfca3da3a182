// The end of a game: the summary line and "Try again? (Y/N) ". Never returns.
#pragma once

namespace korqun {

struct Game;

[[noreturn]] void EndGame(Game& game, bool won);

}  // namespace korqun
