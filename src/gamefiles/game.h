// Everything one run of the interpreter works with: the console, the file
// system, the game state, the armed failure reaction, the game folder held
// open, the turns UNDO can take back and the host's watch. The room file,
// open while its room is current, belongs to the driver (shell/driver.cpp),
// which hands it to the room's turn loop. The console and the turn history
// are held by reference and by pointer, so that a file that uses neither
// does not depend on their headers (console/console.h,
// gamefiles/turn_history.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure_code.h"
#include "files/file_system.h"
#include "gamefiles/game_state.h"
#include "gamefiles/play_watch.h"

namespace korqun {

class Console;
class TurnHistory;

// What a failure meets (gamefiles/failure.h): the reaction armed when it
// happens.
enum class Reaction {
  kNone,
  kGameNotFound,  // "Game not found", key, end
  kFileError,     // label + " file corrupted or not found.", key, end
  kSaveNotFound,  // "Savegame not found or corrupt.", back to the prompt
  kBackToPrompt,  // the arming operation's own message, back to the prompt
};

// What the kBackToPrompt reaction tells the player of a failure; the
// operation that arms it words it.
using FailureMessage = std::string (*)(FailureCode code, std::string_view path);

struct Game {
  Game(Console& console, FileSystem& files);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Arms the reaction that failures go to from now on, until another is
  // armed; reading a file never arms one. The game's arming points: the start
  // of a game (GameNotFound, then FileError once its descriptor is open), the
  // timer check and the UNDO check of every command (FileError), LOAD
  // (SaveNotFound, then FileError once the saved game is in place), a state
  // file install that fails past its point of no return (FileError), SAVE
  // (its own, for as long as it runs: ScopedReaction).
  void ArmReaction(Reaction reaction, FailureMessage message = nullptr) {
    armedReaction = reaction;
    failureMessage = message;
  }

  Console& console;
  FileSystem& files;
  GameState state;
  Reaction armedReaction = Reaction::kNone;
  FailureMessage failureMessage = nullptr;  // for kBackToPrompt
  // The game folder, held open from its first use to the end of the run
  // (HoldGameFolder, gamefiles/game_file.h), or the state folder that takes
  // its place; -1 until then. Locked once a game has loaded from it.
  int heldFolder = -1;
  bool folderLocked = false;
  // Where state folders go for games this user cannot write (STATE_HOME,
  // gamefiles/state_folder.h); empty: the state is always in the game folder.
  std::string stateHome;
  // Folders whose games always keep their state in a state folder, even
  // where this user may write them (the installed games folders).
  std::vector<std::string> installedFolders;
  // The state folder held in the game folder's place; empty while the state
  // is in the game folder. Decided once, when the first game loads.
  std::string stateFolder;
  bool stateSettled = false;
  bool debugTrace = false;               // the DEBUG: lines are shown
  std::unique_ptr<TurnHistory> history;  // the turns UNDO can take back; never null
  PlayWatch watch;
};

// Arms a reaction for as long as it lives: when it ends, however it ends, the
// reaction armed before it is back.
class ScopedReaction {
 public:
  ScopedReaction(Game& game, Reaction reaction, FailureMessage message = nullptr)
      : game_(game), before_(game.armedReaction), beforeMessage_(game.failureMessage) {
    game_.ArmReaction(reaction, message);
  }
  ~ScopedReaction() { game_.ArmReaction(before_, beforeMessage_); }
  ScopedReaction(const ScopedReaction&) = delete;
  ScopedReaction& operator=(const ScopedReaction&) = delete;

 private:
  Game& game_;
  Reaction before_;
  FailureMessage beforeMessage_;
};

}  // namespace korqun
