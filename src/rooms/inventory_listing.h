// The INV command: "You are carrying: " and the inventory file's lines. Its
// failures name the inventory file INV.QUN (kInventoryLabel), the label in
// force after it.
#pragma once

namespace korqun {

struct Game;

void ListInventory(Game& game);

}  // namespace korqun
