#include "rooms/inventory_listing.h"

#include <string>

#include "console/console.h"
#include "files/paths.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/state_files.h"

namespace korqun {
namespace {

constexpr std::size_t kListingPiece = 4096;

}  // namespace

void ListInventory(Game& game) {
  StateFileReader reader(game, StateFile::kInventory, kInventoryLabel);
  GameFile& inventory = reader.file();
  // "You are carrying: " and the items joined by ", ", then ".". The text is
  // handed to the console in pieces that begin at a blank, so that an
  // inventory of any size is never held whole.
  std::string shown = "You are carrying:";
  std::string previous;
  bool accepted = false;
  std::string_view line;
  // Lines are read plainly: "#" lines are items here. "$" lines are hidden.
  while (inventory.NextLine(line)) {
    if (!line.empty() && line.front() == '$') continue;
    if (!accepted || line != previous) {
      if (accepted) shown += ',';
      if (shown.size() >= kListingPiece) {
        game.console.Print(shown);
        shown.clear();
      }
      shown += ' ';
      shown.append(line);
    }
    previous.assign(line);
    accepted = true;
  }
  inventory.Close();
  if (!accepted) shown += ' ';
  shown += '.';
  game.console.PrintLine(shown);
  game.console.PrintLine("");
}

}  // namespace korqun
