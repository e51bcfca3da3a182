// Entering a room: its file, its title, the status line, the description with
// its directives, then the room's turn loop. Never returns. A room taken up
// again at a prompt, without entering it, is rooms/take_up_snapshot.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korqun {

struct Game;
class GameFile;

inline constexpr std::string_view kRoomHeader = "[KORQUN ROOM]";

// Opens the room's file into `roomFile`, which the driver owns: it stays open
// while the room is current and is closed by the driver when it takes up the
// next move.
[[noreturn]] void EnterRoom(Game& game, std::optional<GameFile>& roomFile, const std::string& room);

// The first steps of a room entry: opens the room's file into `roomFile`,
// checks its header and reads its title; the room is then the current one.
GameFile& OpenRoomFile(Game& game, std::optional<GameFile>& roomFile, const std::string& room);

}  // namespace korqun
