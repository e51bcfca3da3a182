// The interpreter as a library: everything but the wiring of main.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/file_system.h"
#include "gamefiles/play_watch.h"
#include "gamefiles/prompt_snapshot.h"

namespace korqun {

struct RunOptions {
  // Answers the start prompt as if it had been typed there.
  std::optional<std::string> gameAnswer;
  bool debugTrace = false;  // the DEBUG: lines
  // Where a game folder this user cannot write keeps its state
  // (gamefiles/state_folder.h); empty: always in the game folder.
  std::string stateHome;
  // The installed games folders (shell/game_search.h): a game folder in one
  // of them keeps its state in a state folder whoever plays it, root
  // included, so that nothing is ever written there.
  std::vector<std::string> installedFolders;
  // Goes on with a game its host kept at a prompt, in the game folder
  // gameAnswer names, in place of the banner and the start prompt; the state
  // files the snapshot leaves out stay as the host put them back.
  std::optional<PromptSnapshot> keptPrompt;
  // Told the game folder once the start prompt has it, before the game
  // loads (the banner and the prompt are shown): a host that keeps games
  // (the terminal) may hand back a prompt it kept of that game, with its
  // state files, to go on with in place of a new game.
  std::function<std::optional<PromptSnapshot>(Game& game)> gameChosen;
  PlayWatch watch;
};

// How a run ended. After a failure, failedFile and reason say why, for one
// line on standard error once the console is given back.
struct RunEnd {
  int exitStatus = 0;  // 0 for a normal end, 1 after a failure, 128 + N for stop signal N
  std::string failedFile{};
  std::string reason{};
  // The game folder's name, when "Game not found" ended the run.
  std::optional<std::string> gameNotFound{};
  // The console closed (the end of the input, a stop signal): the game was
  // not over.
  bool consoleClosed = false;
  // The failure was that of the player's state folder (gamefiles/state_folder.h).
  bool stateFolderFailed = false;
};

// Runs the interpreter from its banner to its end. Room entries, new games
// and the end arrive here as transfers and are run one after another.
RunEnd RunKorqun(Console& console, FileSystem& files, const RunOptions& options);
// The same with no options; returns the exit status.
int RunKorqun(Console& console, FileSystem& files);

}  // namespace korqun
