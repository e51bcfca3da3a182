// The action block interpreter. Reads the file forward from where it stands
// to the label line, then runs the block's lines until "END" (or the end of
// the file).
#pragma once

#include <optional>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

// True when the label was found and its block run; false when the end of the
// file came first (a miss, which the action lookup counts). `firingTimer`
// names the timer whose block this is, for a block run by the timer tick.
bool RunAction(Game& game, std::string_view label, GameFile& file,
               std::optional<std::string_view> firingTimer = std::nullopt);

}  // namespace korqun
