// The action block interpreter. Reads the file forward from where it stands
// to the label line, then runs the block's lines until "END" (or the end of
// the file). A label not found raises actionMisses by 1.
#pragma once

#include <string_view>

namespace korqun {

struct Game;
class GameFile;

void RunAction(Game& game, std::string_view label, GameFile& file);

}  // namespace korqun
