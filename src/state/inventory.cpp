#include "state/inventory.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/state_files.h"
#include "state/field_reader.h"

namespace korqun {

void AddItem(Game& game, std::string_view item, std::string_view label) {
  AppendStateLine(game, StateFile::kInventory, item, label);
}

bool HasItem(Game& game, std::string_view item, std::string_view label) {
  StateFileReader reader(game, StateFile::kInventory, label);
  GameFile& inventory = reader.file();
  FieldReader fields(inventory);
  std::string field;
  bool found = false;
  // Ends at the first match or at the second end of the file: the read that
  // meets the end leaves the field as it was, and it is compared once more.
  int inventoryEofCount = 0;
  for (;;) {
    if (!fields.Next(field)) ++inventoryEofCount;
    DebugTrace(game, field);
    if (field == item) {
      DebugTrace(game, "has item");
      found = true;
      break;
    }
    if (inventoryEofCount >= 2) {
      DebugTrace(game, "no item");
      break;
    }
  }
  inventory.Close();
  return found;
}

void RemoveItem(Game& game, std::string_view item, std::string_view label) {
  StateFileRewrite inventory(game, StateFile::kInventory, label);
  while (!inventory.old().AtEnd()) {
    std::optional<std::string_view> line = ReadScriptLineView(game, inventory.old());
    // Only lines really read are copied: trailing comment lines add nothing.
    if (line && *line != item) inventory.WriteLine(*line);
  }
  inventory.Install();
  DebugTrace(game, "item " + std::string(item) + " deleted.");
}

}  // namespace korqun
