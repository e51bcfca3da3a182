#include "shell/kept_game.h"

#include <charconv>
#include <cstdint>

#include "gamefiles/game.h"
#include "gamefiles/numbers.h"
#include "gamefiles/state_files.h"

namespace korqun {
namespace {

// "Kor-QUN kept game 1\n", then the fields in a fixed order, each as its
// length in decimal, a blank, its bytes and "\n"; a missing file is "-\n".
constexpr std::string_view kHeader = "Kor-QUN kept game 1\n";

void PutField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ' ';
  out += field;
  out += '\n';
}

void PutFile(std::string& out, const std::optional<std::string>& file) {
  if (file) {
    PutField(out, *file);
  } else {
    out += "-\n";
  }
}

class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string> Field() {
    std::size_t length = 0;
    auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), length);
    std::size_t digits = static_cast<std::size_t>(end - rest_.data());
    if (error != std::errc() || digits == 0 || digits >= rest_.size() || rest_[digits] != ' ') {
      return std::nullopt;
    }
    rest_.remove_prefix(digits + 1);
    if (length >= rest_.size() || rest_[length] != '\n') return std::nullopt;
    std::string field(rest_.substr(0, length));
    rest_.remove_prefix(length + 1);
    return field;
  }

  // nullopt inside: no such file; nullopt outside: damaged.
  std::optional<std::optional<std::string>> File() {
    if (rest_.starts_with("-\n")) {
      rest_.remove_prefix(2);
      return std::optional<std::string>();
    }
    std::optional<std::string> field = Field();
    if (!field) return std::nullopt;
    return std::optional<std::string>(std::move(*field));
  }

  std::optional<std::int16_t> Number() {
    std::optional<std::string> field = Field();
    if (!field) return std::nullopt;
    std::int16_t value = 0;
    auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
    if (error != std::errc() || end != field->data() + field->size()) return std::nullopt;
    return value;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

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
  return KeptGame{state.gameFolder,
                  {state.currentRoom, state.score, state.stepCount},
                  Kept(std::move(*inventory)),
                  Kept(std::move(*timers))};
}

int PutKeptGame(FileSystem& files, const KeptGame& kept) {
  return PutStateFilesBack(files, kept.folder, kept.inventory, kept.timers);
}

std::string EncodeKeptGame(const KeptGame& kept) {
  std::string out(kHeader);
  PutField(out, kept.folder);
  PutField(out, kept.turn.room);
  PutField(out, std::to_string(kept.turn.score));
  PutField(out, std::to_string(kept.turn.stepCount));
  PutFile(out, kept.inventory);
  PutFile(out, kept.timers);
  return out;
}

std::optional<KeptGame> DecodeKeptGame(std::string_view bytes) {
  if (!bytes.starts_with(kHeader)) return std::nullopt;
  FieldReader reader(bytes.substr(kHeader.size()));
  KeptGame kept;
  std::optional<std::string> folder = reader.Field();
  std::optional<std::string> room = reader.Field();
  std::optional<std::int16_t> score = reader.Number();
  std::optional<std::int16_t> steps = reader.Number();
  if (!folder || !room || !score || !steps) return std::nullopt;
  auto inventory = reader.File();
  if (!inventory) return std::nullopt;
  auto timers = reader.File();
  if (!timers || !reader.AtEnd()) return std::nullopt;
  kept.folder = std::move(*folder);
  kept.turn = {std::move(*room), *score, *steps};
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
