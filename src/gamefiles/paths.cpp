/*
 * Builds paths from a game folder and an entry name, and tests the names that go into them. Each
 * file path starts with the folder's "./" form; those for files the interpreter writes also carry
 * the entry relative to the game folder, which the others leave empty.
 */
#include "gamefiles/paths.h"

namespace korqun {
namespace {

std::string InFolder(std::string_view folder, std::string_view entry) {
  std::string path = GameFolderPath(folder);
  path += '/';
  path.append(entry);
  return path;
}

// A game's own file: read by its path from the working directory.
GamePath OwnFile(std::string_view folder, std::string_view entry) {
  return {InFolder(folder, entry), {}};
}

// A file the interpreter writes: reached from the held game folder.
GamePath Written(std::string_view folder, std::string entry) {
  // Braces evaluate left to right, so InFolder has copied the entry before it is moved from.
  return {InFolder(folder, entry), std::move(entry)};
}

}  // namespace

// The "./" keeps the result relative even when the folder begins with a slash: "/g" gives ".//g".
std::string GameFolderPath(std::string_view folder) {
  std::string path = "./";
  path.append(folder);
  return path;
}

GamePath DescriptorPath(std::string_view folder) {
  return OwnFile(folder, "int.qun");
}
GamePath GlobalActionPath(std::string_view folder) {
  return OwnFile(folder, "act.qun");
}
GamePath InventoryPath(std::string_view folder) {
  return Written(folder, "inv.qun");
}
GamePath TimerPath(std::string_view folder) {
  return Written(folder, "tim.qun");
}
GamePath InventoryTemporaryPath(std::string_view folder) {
  return Written(folder, "tmpinv");
}
GamePath TimerTemporaryPath(std::string_view folder) {
  return Written(folder, "tmptim");
}
GamePath StateFilesMarkPath(std::string_view folder) {
  return Written(folder, "tmpmark");
}
GamePath SavesFolderPath(std::string_view folder) {
  return Written(folder, "SAVES");
}

std::string RoomFileName(std::string_view room) {
  std::string name = "rooms/";
  name.append(room);
  name.append(".rm");
  return name;
}

GamePath RoomPath(std::string_view folder, std::string_view room) {
  return OwnFile(folder, RoomFileName(room));
}

GamePath SavedGamePath(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string entry = "SAVES/";
  entry.append(name);
  entry += '.';
  entry.append(extension);
  return Written(folder, std::move(entry));
}

// "sav" gives "SAVES/tmpsav": with no dot, it cannot equal a SavedGamePath result.
GamePath SaveTemporaryPath(std::string_view folder, std::string_view extension) {
  return Written(folder, "SAVES/tmp" + std::string(extension));
}

GamePath SavesMarkPath(std::string_view folder) {
  return Written(folder, "SAVES/tmpmark");
}

bool IsSafeRoomName(std::string_view room) {
  if (room.find('\0') != std::string_view::npos) return false;
  // The added slash lets a leading step match: "../x" becomes "/../x.rm/" and is refused, while
  // "a..b" passes.
  std::string text = "/" + std::string(room) + ".rm/";
  return text.find("/../") == std::string::npos;
}

bool IsValidSaveName(std::string_view name) {
  // The explicit length 4 keeps the NUL in the set; a plain literal would end before it.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace korqun
