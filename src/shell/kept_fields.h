// The fields of what a host keeps of a game (kept_game.h, kept_store.h):
// each is its length in decimal, a blank, its bytes and "\n", so that any
// bytes fit; a file that is not there is "-\n" in a file's place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/prompt_snapshot.h"

namespace korqun {

void PutKeptField(std::string& out, std::string_view field);
void PutKeptNumber(std::string& out, long number);
void PutKeptFile(std::string& out, const FileContent& file);

// Reads fields from the front of the bytes; each call hands back nullopt for
// bytes that are no such field, and then nothing is taken.
class KeptFieldReader {
 public:
  explicit KeptFieldReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string> Field();
  std::optional<long> Number();
  std::optional<std::int16_t> Int16();
  // A state file, there or not; nullopt: damaged.
  std::optional<FileContent> File();
  // The next byte taken when it is `tag`.
  bool Tag(char tag);

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace korqun
