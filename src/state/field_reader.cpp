#include "state/field_reader.h"

#include "gamefiles/game_file.h"
#include "gamefiles/line_reader.h"

namespace korqun {
namespace {

// Appends bytes to the field up to the first of the stop bytes (not taken),
// a block at a time; the stop byte, or -1 at the end of the file.
template <char... kStops>
int TakeUntil(LineReader& reader, std::string& field) {
  for (;;) {
    std::string_view block = reader.Buffered();
    if (block.empty()) return -1;
    std::size_t i = 0;
    while (i < block.size() && ((block[i] != kStops) && ...)) ++i;
    field.append(block.data(), i);
    reader.Take(i);
    if (i < block.size()) return static_cast<unsigned char>(block[i]);
  }
}

// Passes over bytes up to the first of the stop bytes, like TakeUntil.
template <char... kStops>
int SkipUntil(LineReader& reader) {
  for (int c = reader.PeekByte();; c = reader.PeekByte()) {
    if (c < 0 || ((c == kStops) || ...)) return c;
    reader.Take(1);
  }
}

// Takes the delimiter that ended a field: a comma, or a CR and the LF that
// belongs to it.
void TakeDelimiter(LineReader& reader, int delimiter) {
  if (delimiter < 0) return;
  reader.Take(1);
  if (delimiter == '\r' && reader.PeekByte() == '\n') reader.Take(1);
}

bool ReadFieldFrom(LineReader& reader, std::string& field) {
  int c = reader.PeekByte();
  while (c == ' ' || c == '\t' || c == '\n') {
    reader.Take(1);
    c = reader.PeekByte();
  }
  if (c < 0) return false;
  field.clear();
  if (c == '"') {
    reader.Take(1);
    int end = TakeUntil<'"', '\r'>(reader, field);
    if (end == '"') {
      reader.Take(1);
      // Whatever follows the closing quote up to the delimiter is passed over.
      end = SkipUntil<',', '\r'>(reader);
    }
    TakeDelimiter(reader, end);
    return true;
  }
  TakeDelimiter(reader, TakeUntil<',', '\r'>(reader, field));
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return true;
}

}  // namespace

bool ReadField(GameFile& file, std::string& field) {
  bool got = ReadFieldFrom(file.Reader(), field);
  file.CheckRead();
  return got;
}

}  // namespace korqun
