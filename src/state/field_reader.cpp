#include "state/field_reader.h"

#include "gamefiles/game_file.h"

namespace korqun {
namespace {

// Consumes a CR and the LF that belongs to it.
void TakeLineEnd(GameFile& file) {
  if (file.PeekByte() == '\n') file.NextByte();
}

}  // namespace

bool ReadField(GameFile& file, std::string& field) {
  int c = file.PeekByte();
  while (c == ' ' || c == '\t' || c == '\n') {
    file.NextByte();
    c = file.PeekByte();
  }
  if (c < 0) return false;
  field.clear();
  if (c == '"') {
    file.NextByte();
    for (c = file.NextByte(); c >= 0 && c != '"' && c != '\r'; c = file.NextByte()) {
      field += static_cast<char>(c);
    }
    if (c == '\r') {
      TakeLineEnd(file);
      return true;
    }
    // Whatever follows the closing quote up to the delimiter is passed over.
    for (c = file.NextByte(); c >= 0 && c != ',' && c != '\r'; c = file.NextByte()) {
    }
    if (c == '\r') TakeLineEnd(file);
    return true;
  }
  for (c = file.NextByte(); c >= 0 && c != ',' && c != '\r'; c = file.NextByte()) {
    field += static_cast<char>(c);
  }
  if (c == '\r') TakeLineEnd(file);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return true;
}

}  // namespace korqun
