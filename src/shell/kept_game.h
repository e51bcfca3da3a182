// The running game as a host keeps it between runs (the web page keeps it
// across a reload, a closed tab or a page dropped from memory): what UNDO
// keeps of a turn, taken at a prompt. The room, the score, the step count,
// and the inventory and timer files as they were, as bytes that the host
// stores without looking into them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/file_system.h"
#include "rooms/kept_turn.h"

namespace korqun {

struct KeptGame {
  std::string folder;  // the game folder, as the start prompt takes it
  KeptTurn turn;
  // The inventory and timer files; nullopt where there was no such file.
  std::optional<std::string> inventory;
  std::optional<std::string> timers;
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
