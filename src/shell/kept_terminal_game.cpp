#include "shell/kept_terminal_game.h"

#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/paths.h"
#include "gamefiles/state_files.h"
#include "gamefiles/text.h"
#include "gamefiles/transfer.h"

namespace korqun {
namespace {

// A state file longer than this is not kept: the prompts that have one are
// passed over, and the game stays kept at the last prompt before them.
constexpr std::size_t kMostKeptFile = 1024 * 1024;

}  // namespace

std::optional<std::string> RealPathOfGame(FileSystem& files, std::string_view folder) {
  std::string real;
  if (files.RealPath(GameFolderPath(folder), real) != 0) return std::nullopt;
  int handle = -1;
  if (files.Open(DescriptorPath(folder).shown, Access::kRead, handle) != 0) return std::nullopt;
  files.Close(handle);
  return real;
}

std::optional<KeptTurn> KeptTerminalGame::GameChosen(Game& game) {
  std::optional<std::string> real = RealPathOfGame(files_, game.state.gameFolder);
  if (stateHome_.empty() || !real) return std::nullopt;
  store_ = KeptStore::Open(files_, stateHome_, *real);
  if (!store_) return std::nullopt;
  std::optional<KeptPrompt> kept = store_->Read();
  if (!kept) return std::nullopt;
  for (;;) {
    const std::string answer = UpperCase(ReadKeyboardAnswer(game, kGoOnQuestion));
    if (answer == "N") {
      store_->Drop();
      return std::nullopt;
    }
    if (answer == "Y") break;
  }
  if (paging_) paging_(false);
  ShowWindow(game.console, kept->window);
  if (paging_) paging_(true);
  return std::move(kept->turn);
}

void KeptTerminalGame::AtPrompt(Game& game) {
  if (!store_) return;
  const GameState& state = game.state;
  KeptTurn turn;
  turn.room = state.currentRoom;
  turn.score = state.score;
  turn.stepCount = state.stepCount;
  if (watch_.TakeChanged()) filesUnread_ = true;
  if (filesUnread_ || !store_->HasFiles()) {
    std::optional<FileContent> inventory =
        ReadStateFileContent(game, StateFile::kInventory, kMostKeptFile);
    std::optional<FileContent> timers =
        ReadStateFileContent(game, StateFile::kTimers, kMostKeptFile);
    if (!inventory || !timers) {
      store_->Skip(screen_);  // the prompt kept before stands
      return;
    }
    turn.files[0] = std::move(inventory);
    turn.files[1] = std::move(timers);
    filesUnread_ = false;
  }
  store_->Keep(turn, screen_);
}

void KeptTerminalGame::GameOver() {
  if (store_) store_->Drop();
}

void KeptTerminalGame::RunEnded(const RunEnd& end) {
  if (store_ && !end.consoleClosed && end.exitStatus == kExitSuccess) store_->Drop();
}

}  // namespace korqun
