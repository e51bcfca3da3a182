#include "shell/kept_game.h"

#include <cstdint>

#include "gamefiles/game.h"
#include "gamefiles/numbers.h"
#include "gamefiles/state_files.h"
#include "shell/kept_fields.h"

namespace korqun {
namespace {

// "Kor-QUN kept game 1\n", then the fields in a fixed order (kept_fields.h).
constexpr std::string_view kHeader = "Kor-QUN kept game 1\n";

// The file's bytes, or nullopt inside for a file that is not there.
std::optional<std::string> Kept(FileContent content) {
  if (!content.exists) return std::nullopt;
  return std::move(content.bytes);
}

}  // namespace

std::optional<KeptGame> TakeKeptGame(Game& game) {
  std::optional<FileContent> inventory = ReadStateFileContent(game, StateFile::kInventory);
  std::optional<FileContent> timers = ReadStateFileContent(game, StateFile::kTimers);
  if (!inventory || !timers) return std::nullopt;
  const GameState& state = game.state;
  KeptGame kept{state.gameFolder, {}, Kept(std::move(*inventory)), Kept(std::move(*timers))};
  kept.turn.room = state.currentRoom;
  kept.turn.score = state.score;
  kept.turn.stepCount = state.stepCount;
  return kept;
}

int PutKeptGame(FileSystem& files, const KeptGame& kept) {
  return PutStateFilesBack(files, kept.folder, kept.inventory, kept.timers);
}

std::string EncodeKeptGame(const KeptGame& kept) {
  std::string out(kHeader);
  PutKeptField(out, kept.folder);
  PutKeptField(out, kept.turn.room);
  PutKeptNumber(out, kept.turn.score);
  PutKeptNumber(out, kept.turn.stepCount);
  PutKeptFile(out, kept.inventory);
  PutKeptFile(out, kept.timers);
  return out;
}

std::optional<KeptGame> DecodeKeptGame(std::string_view bytes) {
  if (!bytes.starts_with(kHeader)) return std::nullopt;
  KeptFieldReader reader(bytes.substr(kHeader.size()));
  KeptGame kept;
  std::optional<std::string> folder = reader.Field();
  std::optional<std::string> room = reader.Field();
  std::optional<std::int16_t> score = reader.Int16();
  std::optional<std::int16_t> steps = reader.Int16();
  if (!folder || !room || !score || !steps) return std::nullopt;
  auto inventory = reader.File();
  if (!inventory) return std::nullopt;
  auto timers = reader.File();
  if (!timers || !reader.AtEnd()) return std::nullopt;
  kept.folder = std::move(*folder);
  kept.turn.room = std::move(*room);
  kept.turn.score = *score;
  kept.turn.stepCount = *steps;
  kept.inventory = std::move(*inventory);
  kept.timers = std::move(*timers);
  return kept;
}

SavedGameFiles SavedGameOf(const KeptGame& kept) {
  const KeptTurn& turn = kept.turn;
  return {
      kept.inventory.value_or(""), kept.timers.value_or(""),
      SignedForm(turn.score) + "\r\n" + turn.room + "\r\n" + SignedForm(turn.stepCount) + " \r\n"};
}

}  // namespace korqun
