/*
 * Carries a game between its running state, a string of bytes and the files of a saved game.
 * TakeKeptGame reads the state files into a snapshot, EncodeKeptGame and DecodeKeptGame turn that
 * into bytes and back, and PutKeptGame writes the files to the folder again. The files stand in
 * one order throughout, inventory and then timers, and the encoder and decoder must list the same
 * fields in the same order.
 */
#include "shell/kept_game.h"

#include <cstdint>
#include <utility>

#include "files/numbers.h"
#include "gamefiles/game.h"
#include "gamefiles/state_files.h"
#include "shell/kept_fields.h"

namespace korqun {
namespace {

// "Kor-QUN kept game 1\n", then the fields in a fixed order (kept_fields.h).
constexpr std::string_view kHeader = "Kor-QUN kept game 1\n";

// A state file left out of the snapshot is kept as one that is not there.
const FileContent kNoFile;

// A state file's bytes; empty for one that is not there.
std::string BytesOf(const std::optional<FileContent>& content) {
  return content && content->exists ? content->bytes : std::string();
}

}  // namespace

std::optional<KeptGame> TakeKeptGame(Game& game) {
  std::optional<FileContent> inventory = ReadStateFileContent(game, StateFile::kInventory);
  std::optional<FileContent> timers = ReadStateFileContent(game, StateFile::kTimers);
  // A file that is not there still has a value here, with exists false; only a failed read gives
  // up the whole game.
  if (!inventory || !timers) return std::nullopt;
  KeptGame kept{game.state.gameFolder, SnapshotOf(game.state)};
  kept.snapshot.files = {std::move(inventory), std::move(timers)};
  return kept;
}

int PutKeptGame(FileSystem& files, const KeptGame& kept) {
  return PutStateFilesBack(files, kept.folder, kept.snapshot.files);
}

std::string EncodeKeptGame(const KeptGame& kept) {
  const PromptSnapshot& snapshot = kept.snapshot;
  std::string out(kHeader);
  PutKeptField(out, kept.folder);
  PutKeptField(out, snapshot.room);
  PutKeptNumber(out, snapshot.score);
  PutKeptNumber(out, snapshot.stepCount);
  // No count is written: the decoder loops over the same array and so expects just as many files.
  for (const std::optional<FileContent>& file : snapshot.files) {
    PutKeptFile(out, file ? *file : kNoFile);
  }
  return out;
}

std::optional<KeptGame> DecodeKeptGame(std::string_view bytes) {
  if (!bytes.starts_with(kHeader)) return std::nullopt;
  KeptFieldReader reader(bytes.substr(kHeader.size()));
  std::optional<std::string> folder = reader.Field();
  std::optional<std::string> room = reader.Field();
  std::optional<std::int16_t> score = reader.Int16();
  std::optional<std::int16_t> steps = reader.Int16();
  // The reads above run on after one has failed, so their results count only once all four are
  // known to be there.
  if (!folder || !room || !score || !steps) return std::nullopt;
  KeptGame kept{std::move(*folder), {std::move(*room), *score, *steps}};
  for (std::optional<FileContent>& file : kept.snapshot.files) {
    file = reader.File();
    if (!file) return std::nullopt;
  }
  // Bytes left over mean that this is not what EncodeKeptGame wrote, even if each field before
  // them was whole.
  if (!reader.AtEnd()) return std::nullopt;
  return kept;
}

SavedGameFiles SavedGameOf(const KeptGame& kept) {
  const PromptSnapshot& snapshot = kept.snapshot;
  return {BytesOf(snapshot.files[0]), BytesOf(snapshot.files[1]),
          SignedForm(snapshot.score) + "\r\n" + snapshot.room + "\r\n" +
              SignedForm(snapshot.stepCount) + " \r\n"};
}

}  // namespace korqun
