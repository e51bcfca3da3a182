// Every path the interpreter forms, relative to the working directory.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

std::string DescriptorPath(std::string_view folder);
std::string RoomPath(std::string_view folder, std::string_view room);
// The room file's path inside the game folder: "rooms/" + room + ".rm".
std::string RoomFileName(std::string_view room);
std::string GlobalActionPath(std::string_view folder);
std::string InventoryPath(std::string_view folder);
std::string TimerPath(std::string_view folder);
// Temporaries of the state-file rewrites, beside their targets so that the
// rename never crosses file systems.
std::string InventoryTemporaryPath(std::string_view folder);
std::string TimerTemporaryPath(std::string_view folder);
std::string SavesFolderPath(std::string_view folder);
// extension is "inv", "tim" or "sav".
std::string SavedGamePath(std::string_view folder, std::string_view name,
                          std::string_view extension);

// A room name read from a game file may not reach outside the rooms folder:
// no ".." path step and no NUL byte.
bool IsSafeRoomName(std::string_view room);
// A saved game's name may not hold "/", "\", ":" or NUL: it would name a file
// outside the SAVES folder, or one the file system cannot store.
bool IsValidSaveName(std::string_view name);

}  // namespace korqun
