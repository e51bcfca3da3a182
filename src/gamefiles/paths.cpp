#include "gamefiles/paths.h"

namespace korqun {
namespace {

std::string InFolder(std::string_view folder, std::string_view entry) {
  std::string path = "./";
  path.append(folder);
  path += '/';
  path.append(entry);
  return path;
}

}  // namespace

std::string DescriptorPath(std::string_view folder) {
  return InFolder(folder, "int.qun");
}
std::string GlobalActionPath(std::string_view folder) {
  return InFolder(folder, "act.qun");
}
std::string InventoryPath(std::string_view folder) {
  return InFolder(folder, "inv.qun");
}
std::string TimerPath(std::string_view folder) {
  return InFolder(folder, "tim.qun");
}
std::string InventoryTemporaryPath(std::string_view folder) {
  return InFolder(folder, "tmpinv");
}
std::string TimerTemporaryPath(std::string_view folder) {
  return InFolder(folder, "tmptim");
}
std::string SavesFolderPath(std::string_view folder) {
  return InFolder(folder, "SAVES");
}

std::string RoomFileName(std::string_view room) {
  std::string name = "rooms/";
  name.append(room);
  name.append(".rm");
  return name;
}

std::string RoomPath(std::string_view folder, std::string_view room) {
  return InFolder(folder, RoomFileName(room));
}

std::string SavedGamePath(std::string_view folder, std::string_view name,
                          std::string_view extension) {
  std::string path = InFolder(folder, "SAVES/");
  path.append(name);
  path += '.';
  path.append(extension);
  return path;
}

bool IsSafeRoomName(std::string_view room) {
  if (room.find('\0') != std::string_view::npos) return false;
  std::string text = "/" + std::string(room) + ".rm/";
  return text.find("/../") == std::string::npos;
}

bool IsValidSaveName(std::string_view name) {
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace korqun
