#include "rooms/inventory_listing.h"

#include <string>

#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/paths.h"

namespace korqun {

void ListInventory(Game& game) {
  GameState& state = game.state;
  state.currentFileLabel = "INV.QUN";
  GameFile inventory(game, InventoryPath(state.gameFolder), Access::kRead);
  std::string listing = "You are carrying: ";
  std::string previous;
  bool accepted = false;
  std::string_view line;
  // Lines are read plainly: "#" lines are items here. "$" lines are hidden.
  while (inventory.NextLine(line)) {
    if (!line.empty() && line.front() == '$') continue;
    if (!accepted || line != previous) {
      if (accepted) listing += ", ";
      listing.append(line);
    }
    previous.assign(line);
    accepted = true;
  }
  inventory.Close();
  listing += '.';
  game.console.PrintLine(listing);
  game.console.PrintLine("");
}

}  // namespace korqun
