// The INV command: "You are carrying: " and the inventory file's lines.
#pragma once

namespace korqun {

struct Game;

void ListInventory(Game& game);

}  // namespace korqun
