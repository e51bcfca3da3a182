// The running game a terminal keeps (kept_store.h), wired into a run: once
// the start prompt has a game that an earlier run left at a prompt (killed,
// hung up, its terminal closed), the player is asked kGoOnQuestion. Y brings
// back the screen as it was, with the room, the score, the step count, the
// inventory and the timers, and goes on at that prompt; N starts afresh. At
// every prompt the game is kept; N, QUIT and the end of the game drop it.
// A game that another run keeps at the same time is neither asked about nor
// kept.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/kept/screen_keeper.h"
#include "files/file_system.h"
#include "gamefiles/prompt_snapshot.h"
#include "shell/driver.h"
#include "shell/kept_store.h"
#include "shell/write_watch.h"

namespace korqun {

struct Game;

inline constexpr std::string_view kGoOnQuestion = "Go on with the game you were playing? (Y/N) ";

// The real path of the game folder the start prompt named, when it holds a
// game descriptor: only a game is kept, and by that path.
std::optional<std::string> RealPathOfGame(FileSystem& files, std::string_view folder);

class KeptTerminalGame {
 public:
  // The store is made with `files`; the run plays on `watch`, which notes
  // the changes to the state files, and shows its text through `screen`.
  // `paging` turns the terminal's [MORE] off while a kept screen is shown
  // again, and on after it.
  KeptTerminalGame(FileSystem& files, WriteWatch& watch, ScreenKeeper& screen,
                   std::string stateHome, std::function<void(bool)> paging)
      : files_(files),
        watch_(watch),
        screen_(screen),
        stateHome_(std::move(stateHome)),
        paging_(std::move(paging)) {}

  // Its hooks into a run (RunOptions::gameChosen and watch).
  std::optional<PromptSnapshot> GameChosen(Game& game);
  void AtPrompt(Game& game);
  void GameOver();
  // After the run: a game ended by the player or by the game is dropped; one
  // whose console closed stays kept.
  void RunEnded(const RunEnd& end);

 private:
  FileSystem& files_;
  WriteWatch& watch_;
  ScreenKeeper& screen_;
  std::string stateHome_;
  std::function<void(bool)> paging_;
  std::unique_ptr<KeptStore> store_;
  bool filesUnread_ = true;  // the state files have changed since they were last kept
};

}  // namespace korqun
