// Failures are never returned: they go to the reaction armed at that moment
// (Reaction, Game::ArmReaction in gamefiles/game.h). GameNotFound and
// FileError end the program; SaveNotFound and BackToPrompt go back to the
// current room's prompt. Each reaction ends in a transfer to the driver loop
// (gamefiles/transfer.h).
#pragma once

#include <string>
#include <string_view>

#include "files/failure_code.h"

namespace korqun {

struct Game;
struct GameFilePath;

// Hands a failure to the armed reaction; never returns. `path` names the file
// concerned, for reactions that show it, and `label` the file that the
// FileError message names: the failing file's label (files/paths.h);
// `systemError` is the errno value behind the failure, 0 when there is none.
[[noreturn]] void Fail(Game& game, FailureCode code, std::string_view path, std::string_view label,
                       int systemError = 0);
// The same for a failing file of the game folder, by its path and label.
[[noreturn]] void Fail(Game& game, FailureCode code, const GameFilePath& path, int systemError = 0);
// The same for a state folder that cannot be made or used
// (gamefiles/state_folder.h): the screen shows what the armed reaction
// shows, and the end names `path` with `reason`, worded by the caller, as
// the state folder's failure.
[[noreturn]] void FailStateFolder(Game& game, FailureCode code, std::string_view path,
                                  std::string_view label, std::string reason);

}  // namespace korqun
