/*
 * Sorts errno values into coarser failure codes with one stateless switch; the variant for
 * removals runs that switch first and then narrows its answer.
 */
#include "files/failure_code.h"

#include <cerrno>

namespace korqun {

FailureCode FailureCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return FailureCode::kFileNotFound;
    case ENOTDIR:
      return FailureCode::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return FailureCode::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCode::kDiskFull;
    case EIO:
      return FailureCode::kDeviceError;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
      return FailureCode::kBadFileName;
    case EMFILE:
    case ENFILE:
      return FailureCode::kTooManyFiles;
    case EEXIST:
      return FailureCode::kFileExists;
    case EBUSY:
      return FailureCode::kAlreadyOpen;
    case ELOOP:
      return FailureCode::kLinkNotFollowed;
    case ENOTEMPTY:
      return FailureCode::kFolderInTheWay;
    // Zero lands here too, so a caller must rule out success first; so does EMLINK, the refusal to
    // write a file that has a second name.
    default:
      return FailureCode::kPathAccessError;
  }
}

FailureCode RemovalFailureCode(int error) {
  const FailureCode code = FailureCodeFromErrno(error);
  // The code is filtered, not the errno value: EROFS stays kPermissionDenied, while EBUSY, first
  // mapped to kAlreadyOpen, ends as kNotRemoved, and so does ENOENT.
  return code == FailureCode::kFolderInTheWay || code == FailureCode::kPermissionDenied
             ? code
             : FailureCode::kNotRemoved;
}

}  // namespace korqun
