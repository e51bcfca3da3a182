/*
 * Ties a kept store to the course of a terminal game. GameChosen opens the store and offers the
 * game found in it, AtPrompt keeps each prompt after that, and GameOver and RunEnded drop what
 * should not be gone on with. Without a store the game runs on unkept: the later calls test store_
 * and do nothing.
 */
#include "shell/kept_terminal_game.h"

#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/game.h"
#include "gamefiles/keyboard.h"
#include "gamefiles/state_files.h"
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
  // Opened only to see that the descriptor can be read; a folder without a readable one gives no
  // path.
  if (files.Open(DescriptorPath(folder).shown, Access::kRead, handle) != 0) return std::nullopt;
  files.Close(handle);
  return real;
}

std::optional<PromptSnapshot> KeptTerminalGame::GameChosen(Game& game) {
  std::optional<std::string> real = RealPathOfGame(files_, game.state.gameFolder);
  if (stateHome_.empty() || !real) return std::nullopt;
  store_ = KeptStore::Open(files_, stateHome_, *real);
  if (!store_) return std::nullopt;
  std::optional<PromptSnapshot> kept = store_->Read();
  // The store stays open although there is nothing to go on with, so the new game is kept from its
  // first prompts.
  if (!kept) return std::nullopt;
  for (;;) {
    const std::string answer = UpperCase(ReadKeyboardAnswer(game, kGoOnQuestion));
    if (answer == "N") {
      store_->Drop();
      return std::nullopt;
    }
    // Any answer but Y or N, in either case, asks again.
    if (answer == "Y") break;
  }
  if (paging_) paging_(false);
  ShowWindow(game.console, kept->window);
  if (paging_) paging_(true);
  kept->window = {};  // shown: the run has no use for it
  return kept;
}

void KeptTerminalGame::AtPrompt(Game& game) {
  if (!store_) return;
  PromptSnapshot prompt = SnapshotOf(game.state);
  // The flag outlasts this prompt: if reading fails below, it stays set and the next prompt tries
  // again, even with no further change.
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
    prompt.files = {std::move(inventory), std::move(timers)};
    filesUnread_ = false;
  }
  store_->Keep(prompt, screen_);
}

void KeptTerminalGame::GameOver() {
  if (store_) store_->Drop();
}

void KeptTerminalGame::RunEnded(const RunEnd& end) {
  // A closed console or another exit status leaves the game kept for the next start.
  if (store_ && !end.consoleClosed && end.exitStatus == kExitSuccess) store_->Drop();
}

}  // namespace korqun
