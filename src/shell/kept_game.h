// The running game as a host keeps it between runs (the web page keeps it
// across a reload, a closed tab or a page dropped from memory): the game
// folder and a snapshot of the game at a prompt (gamefiles/prompt_snapshot.h),
// the room, the score, the step count, and the inventory and timer files as
// they were, as bytes that the host stores without looking into them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "gamefiles/prompt_snapshot.h"

namespace korqun {

struct KeptGame {
  std::string folder;  // the game folder, as the start prompt takes it
  // Both state files, each there or not; no window (the page keeps none).
  PromptSnapshot snapshot;
};

struct Game;

// The game at a prompt, its state files read as they are; nullopt when a
// state file cannot be read (that turn is not kept).
std::optional<KeptGame> TakeKeptGame(Game& game);

// Puts a kept game's state files back into its folder, before the run that
// goes on with it; 0 or the errno of the call that failed.
int PutKeptGame(FileSystem& files, const KeptGame& kept);

// The bytes a host stores, and back; nullopt for bytes that are not a whole
// kept game (from another version of the page, or cut short).
std::string EncodeKeptGame(const KeptGame& kept);
std::optional<KeptGame> DecodeKeptGame(std::string_view bytes);

// A kept game as the three files of a saved game, for a host that cannot go
// on with it (the page's game has changed since it was kept): the state
// files as they were, which LOAD reads line by line as it reads any saved
// copy (a missing one is empty), and the state file of the kept prompt's
// score, room and step count, as SAVE writes it.
struct SavedGameFiles {
  std::string inventory;
  std::string timers;
  std::string state;
};
SavedGameFiles SavedGameOf(const KeptGame& kept);

}  // namespace korqun
