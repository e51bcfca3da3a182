#include "state/inventory.h"

#include <string>

#include "gamefiles/debug_trace.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/paths.h"
#include "state/field_reader.h"

namespace korqun {

void AddItem(Game& game, std::string_view item) {
  game.history.BeforeChange(game, StateFile::kInventory);
  const std::string& folder = game.state.gameFolder;
  AppendLine(game, InventoryPath(folder), InventoryTemporaryPath(folder), item);
}

bool HasItem(Game& game, std::string_view item) {
  GameFile inventory(game, InventoryPath(game.state.gameFolder), Access::kRead);
  game.history.Watch(StateFile::kInventory, inventory);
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

void RemoveItem(Game& game, std::string_view item) {
  GameState& state = game.state;
  const GameFilePath path = InventoryPath(state.gameFolder);
  GameFile inventory(game, path, Access::kRead);
  game.history.Watch(StateFile::kInventory, inventory);
  FileReplacement replacement(game, path, InventoryTemporaryPath(state.gameFolder));
  while (!inventory.AtEnd()) {
    std::optional<std::string_view> line = ReadScriptLineView(game, inventory);
    // Only lines really read are copied: trailing comment lines add nothing.
    if (line && *line != item) replacement.WriteLine(*line);
  }
  inventory.Close();
  game.history.BeforeChange(game, StateFile::kInventory);
  replacement.Install();
  DebugTrace(game, "item " + std::string(item) + " deleted.");
}

}  // namespace korqun
