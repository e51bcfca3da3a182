// The inventory lives in the inventory file, one item per line; nothing of it
// is kept in memory. Each operation works for a block or a description and
// takes its `label`: the inventory file's failures name that file (the room
// file, ACT.QUN, tim.qun after DISTIMER), never INV.QUN.
#pragma once

#include <string_view>

namespace korqun {

struct Game;

void AddItem(Game& game, std::string_view item, std::string_view label);
// Reads the file field by field (a comma splits a line, blanks around a field
// are not part of it) and compares each field with the item exactly.
bool HasItem(Game& game, std::string_view item, std::string_view label);
// Removes every line equal to the item; the file is replaced atomically.
void RemoveItem(Game& game, std::string_view item, std::string_view label);

}  // namespace korqun
