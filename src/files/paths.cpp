/*
 * Forms paths purely as strings and judges names, without touching the file system. OwnFile and
 * Written separate the two kinds of path: only Written fills inFolder. The builders insert room
 * and save names as given, so a caller has to ask IsSafeRoomName or IsValidSaveName itself
 * beforehand. ShownInStateFolder works the other way, taking a finished path apart to tell which
 * kind it is.
 */
#include "files/paths.h"

#include <utility>

namespace korqun {
namespace {

// "vault" and "inv.qun" give "./vault/inv.qun".
std::string InFolder(std::string_view folder, std::string_view entry) {
  return JoinedPath(GameFolderPath(folder), entry);
}

// A game's own file: read by its path from the working directory.
GameFilePath OwnFile(std::string_view folder, std::string_view entry, std::string label) {
  return {InFolder(folder, entry), {}, std::move(label)};
}

// A file the interpreter writes: reached from the held game folder.
GameFilePath Written(std::string_view folder, std::string entry, std::string label = {}) {
  // Braced initializers are evaluated left to right, so InFolder has read entry before it is moved
  // from.
  return {InFolder(folder, entry), std::move(entry), std::move(label)};
}

}  // namespace

std::string RoomLabel(std::string_view room) {
  std::string label(room);
  label.append(".RM");
  return label;
}

GameFilePath LabelledAs(GameFilePath path, std::string_view label) {
  path.label = label;
  return path;
}

// An empty folder also gets the slash, so "" and "a" give "/a".
std::string JoinedPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.ends_with('/')) path += '/';
  path.append(name);
  return path;
}

std::string GameFolderPath(std::string_view folder) {
  std::string path = "./";
  path.append(folder);
  return path;
}

GameFilePath DescriptorPath(std::string_view folder) {
  return OwnFile(folder, "int.qun", std::string(kDescriptorLabel));
}
GameFilePath GlobalActionPath(std::string_view folder) {
  return OwnFile(folder, "act.qun", std::string(kGlobalActionLabel));
}
GameFilePath InventoryPath(std::string_view folder) {
  return Written(folder, "inv.qun", std::string(kInventoryLabel));
}
GameFilePath TimerPath(std::string_view folder) {
  return Written(folder, "tim.qun", std::string(kTimerFileLabel));
}
GameFilePath InventoryTemporaryPath(std::string_view folder) {
  return Written(folder, "tmpinv");
}
GameFilePath TimerTemporaryPath(std::string_view folder) {
  return Written(folder, "tmptim");
}
GameFilePath StateFilesMarkPath(std::string_view folder) {
  return Written(folder, "tmpmark");
}
GameFilePath SavesFolderPath(std::string_view folder) {
  return Written(folder, "SAVES");
}

std::string RoomFileName(std::string_view room) {
  std::string name = "rooms/";
  name.append(room);
  name.append(".rm");
  return name;
}

GameFilePath RoomPath(std::string_view folder, std::string_view room) {
  return OwnFile(folder, RoomFileName(room), RoomLabel(room));
}

GameFilePath SavedGamePath(std::string_view folder, std::string_view name,
                           std::string_view extension) {
  std::string entry = "SAVES/";
  entry.append(name);
  entry += '.';
  entry.append(extension);
  return Written(folder, std::move(entry));
}

// Here saves is already a whole folder path, so no "./" is put before it, and inFolder and label
// stay empty.
GameFilePath SavedGamePathIn(std::string_view saves, std::string_view name,
                             std::string_view extension) {
  std::string path = JoinedPath(saves, name);
  path += '.';
  path.append(extension);
  return {std::move(path)};
}

// "inv" gives "SAVES/tmpinv", which the folder keeps apart from the inventory's own temporary
// "tmpinv".
GameFilePath SaveTemporaryPath(std::string_view folder, std::string_view extension) {
  return Written(folder, "SAVES/tmp" + std::string(extension));
}

GameFilePath SavesMarkPath(std::string_view folder) {
  return Written(folder, "SAVES/tmpmark");
}

// With folder "vault" and state folder "state", "./vault/SAVES/A.inv" becomes "state/SAVES/A.inv",
// while "./vault/act.qun" comes back unchanged.
std::string ShownInStateFolder(std::string_view folder, std::string_view stateFolder,
                               std::string_view shown) {
  const std::string gameFolder = GameFolderPath(folder);
  if (shown == gameFolder) return std::string(stateFolder);
  // The added slash keeps a neighbour such as "./vault2/inv.qun" from matching the folder "vault".
  if (!shown.starts_with(gameFolder + "/")) return std::string(shown);
  const std::string_view entry = shown.substr(gameFolder.size() + 1);
  // Has to agree with the entries passed to Written above: a written file left out here would
  // still be shown under the game folder.
  constexpr std::string_view kWritten[] = {"inv.qun", "tim.qun", "tmpinv",
                                           "tmptim",  "tmpmark", "SAVES"};
  bool written = entry.starts_with("SAVES/");
  for (std::string_view name : kWritten) written = written || entry == name;
  if (!written) return std::string(shown);
  return JoinedPath(stateFolder, entry);
}

bool IsSafeRoomName(std::string_view room) {
  if (room.find('\0') != std::string_view::npos) return false;
  // The leading slash lets one search find a ".." step at the very start too: "../x" becomes
  // "/../x.rm/". Dots within a name, as in "a..b", pass.
  std::string text = "/" + std::string(room) + ".rm/";
  return text.find("/../") == std::string::npos;
}

bool IsValidSaveName(std::string_view name) {
  // The explicit length 4 keeps the NUL in the set; built from the bare literal, the view would
  // end before it.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace korqun
