#include "gamefiles/failure.h"

#include <cerrno>
#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/numbers.h"
#include "gamefiles/transfer.h"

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
    default:
      return FailureCode::kPathAccessError;
  }
}

void Fail(Game& game, FailureCode code, std::string_view path) {
  Console& console = game.console;
  switch (game.armedReaction) {
    case Reaction::kGameNotFound:
      console.PrintLine("Game not found");
      console.PrintLine("Press any key to exit...");
      WaitForKey(game);
      TransferToEnd();
    case Reaction::kSaveNotFound:
      console.PrintLine("Savegame not found or corrupt.");
      // The room file stays open as it is: every reader of it rewinds it first.
      TransferToPrompt();
    case Reaction::kBackToPrompt:
      console.PrintLine(game.failureMessage(code, path));
      TransferToPrompt();
    case Reaction::kNone:
    case Reaction::kFileError:
      break;
  }
  DebugTrace(game, SignedForm(static_cast<int>(code)));
  console.PrintLine(game.state.currentFileLabel + " file corrupted or not found.");
  console.PrintLine("Press any key to exit...");
  WaitForKey(game);
  TransferToEnd();
}

}  // namespace korqun
