// Entering a room: its file, its title, the status line, the description with
// its directives, then the room's turn loop. Never returns.
#pragma once

#include <string>

namespace korqun {

struct Game;

inline constexpr std::string_view kRoomHeader = "[KORQUN ROOM]";

[[noreturn]] void EnterRoom(Game& game, const std::string& room);

}  // namespace korqun
