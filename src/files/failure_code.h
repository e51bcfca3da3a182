// The codes that tell failures apart, shown only by the debug trace, and the
// code of a failing call's errno value. What a failure then meets is the
// game's (gamefiles/failure.h).
#pragma once

namespace korqun {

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

}  // namespace korqun
