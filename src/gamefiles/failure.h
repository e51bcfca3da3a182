// Failures are never returned: they go to the reaction armed at that moment.
// GameNotFound and FileError end the program; SaveNotFound and BackToPrompt
// go back to the current room's prompt. Each reaction ends in a transfer to
// the driver loop (gamefiles/transfer.h).
#pragma once

#include <string>
#include <string_view>

namespace korqun {

struct Game;
struct GameFilePath;

enum class Reaction {
  kNone,
  kGameNotFound,  // "Game not found", key, end
  kFileError,     // label + " file corrupted or not found.", key, end
  kSaveNotFound,  // "Savegame not found or corrupt.", back to the prompt
  kBackToPrompt,  // the arming operation's own message, back to the prompt
};

// Failure codes, shown only by the debug trace.
enum class FailureCode : int {
  kOverflow = 6,
  kBadChannel = 52,
  kFileNotFound = 53,
  kBadMode = 54,
  kAlreadyOpen = 55,
  kDeviceError = 57,
  kFileExists = 58,
  kDiskFull = 61,
  kPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathAccessError = 75,
  kPathNotFound = 76,
  kLinkNotFollowed = 93,  // a symbolic link inside the game folder
  // The interpreter's own files (temporaries, commit marks):
  kFolderInTheWay = 94,  // a folder that holds something has the name of one
  kNotRemoved = 95,      // one cannot be removed
  kNotRead = 96,         // one cannot be read
};

FailureCode FailureCodeFromErrno(int error);
// The code for one of the interpreter's own files that could not be removed:
// a folder in the way, writing not allowed, or else kNotRemoved.
FailureCode RemovalFailureCode(int error);

// What the kBackToPrompt reaction tells the player of a failure; the
// operation that arms it words it.
using FailureMessage = std::string (*)(FailureCode code, std::string_view path);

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
