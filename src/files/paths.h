// Every path the interpreter forms.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

// The labels by which a file error names a file ("ACT.QUN file corrupted or
// not found."): the descriptor, the global action file, the inventory file as
// INV lists it and the timer file as RemoveTimers rewrites it.
inline constexpr std::string_view kDescriptorLabel = "INT.QUN";
inline constexpr std::string_view kGlobalActionLabel = "ACT.QUN";
inline constexpr std::string_view kInventoryLabel = "INV.QUN";
inline constexpr std::string_view kTimerFileLabel = "tim.qun";
// A room file's label: the room's name as the game gives it, then ".RM".
std::string RoomLabel(std::string_view room);

// A file (or folder) of the game folder. `shown` is its path from the working
// directory, as messages and the debug trace give it ("./vault/SAVES/A.inv").
// What the interpreter writes (the state files, their temporaries, the SAVES
// folder and what it holds) also has `inFolder`, its path inside the game
// folder: it is reached from the game folder that the run holds open, never
// through a symbolic link (files/file_system.h). The game's own files
// have none and are read by `shown`.
//
// `label` is the file a file error names when this one fails. The game's own
// files and the state files have their own; a file opened on behalf of an
// operation takes that operation's (LabelledAs): the inventory file read by
// HasItem in a room's block is named by the room's label, a saved game's files
// by the label in force when LOAD runs. The other written files have none
// until then.
struct GameFilePath {
  std::string shown;
  std::string inFolder = {};
  std::string label = {};
};

// The path with `label` in place of its own.
GameFilePath LabelledAs(GameFilePath path, std::string_view label);

// The one join of a folder and a name in it: "/" between them, unless the
// folder ends with one already ("/" and "a" give "/a").
std::string JoinedPath(std::string_view folder, std::string_view name);

// The game folder itself, which the run holds open.
std::string GameFolderPath(std::string_view folder);

GameFilePath DescriptorPath(std::string_view folder);
GameFilePath RoomPath(std::string_view folder, std::string_view room);
// The room file's path inside the game folder: "rooms/" + room + ".rm".
std::string RoomFileName(std::string_view room);
GameFilePath GlobalActionPath(std::string_view folder);
GameFilePath InventoryPath(std::string_view folder);
GameFilePath TimerPath(std::string_view folder);
// Temporaries of the state-file rewrites, beside their targets so that the
// rename never crosses file systems.
GameFilePath InventoryTemporaryPath(std::string_view folder);
GameFilePath TimerTemporaryPath(std::string_view folder);
// The commit mark of the state files replaced as a group (gamefiles/file_group.h).
GameFilePath StateFilesMarkPath(std::string_view folder);
GameFilePath SavesFolderPath(std::string_view folder);
// extension is "inv", "tim" or "sav".
GameFilePath SavedGamePath(std::string_view folder, std::string_view name,
                           std::string_view extension);
// A saved game's file in the SAVES folder `saves` (its path from the working
// directory), read by that path: the other place LOAD looks in.
GameFilePath SavedGamePathIn(std::string_view saves, std::string_view name,
                             std::string_view extension);
// The temporaries of a SAVE, "tmp" + extension, and the commit mark of the
// saved game's files, in the SAVES folder.
GameFilePath SaveTemporaryPath(std::string_view folder, std::string_view extension);
GameFilePath SavesMarkPath(std::string_view folder);

// How messages name a path of the game folder once what the interpreter
// writes lies in the state folder `stateFolder` (gamefiles/state_folder.h):
// a written file, the SAVES folder and the game folder itself (the folder of
// the state files) by their path there; every other path as it is.
std::string ShownInStateFolder(std::string_view folder, std::string_view stateFolder,
                               std::string_view shown);

// A room name read from a game file may not reach outside the rooms folder:
// no ".." path step and no NUL byte.
bool IsSafeRoomName(std::string_view room);
// A saved game's name may not hold "/", "\", ":" or NUL: it would name a file
// outside the SAVES folder, or one the file system cannot store.
bool IsValidSaveName(std::string_view name);

}  // namespace korqun
