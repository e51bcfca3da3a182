#include "state/field_reader.h"

#include "files/line_reader.h"
#include "gamefiles/game_file.h"

namespace korqun {

// Past a line's cut, its bytes up to its CR (which is not taken) are passed.
void FieldReader::SkipPastCut(LineReader& reader) {
  for (;;) {
    std::string_view block = reader.Buffered();
    if (block.empty()) return;
    std::size_t cr = block.find('\r');
    if (cr != std::string_view::npos) {
      reader.Take(cr);
      return;
    }
    reader.Take(block.size());
  }
}

int FieldReader::Peek(LineReader& reader) {
  if (column_ >= kLongestLine) SkipPastCut(reader);
  return reader.PeekByte();
}

// Appends bytes to the field (unless null) up to the first of the stop bytes
// (not taken), a block at a time; the stop byte, '\r' at a line's cut, or -1
// at the end of the file.
template <char... kStops>
int FieldReader::TakeUntil(LineReader& reader, std::string* field) {
  for (;;) {
    if (column_ >= kLongestLine) return Peek(reader);
    std::string_view block = reader.Buffered();
    if (block.empty()) return -1;
    block = block.substr(0, kLongestLine - column_);
    std::size_t i = 0;
    while (i < block.size() && ((block[i] != kStops) && ...)) ++i;
    if (field != nullptr) field->append(block.data(), i);
    reader.Take(i);
    column_ += i;
    if (i < block.size()) return static_cast<unsigned char>(block[i]);
  }
}

// Takes the delimiter that ended a field: a comma, or a CR and the LF that
// belongs to it.
void FieldReader::TakeDelimiter(LineReader& reader, int delimiter) {
  if (delimiter < 0) return;
  reader.Take(1);
  if (delimiter != '\r') {
    ++column_;
    return;
  }
  column_ = 0;
  if (reader.PeekByte() == '\n') reader.Take(1);
}

bool FieldReader::Next(std::string& field) {
  LineReader& reader = file_.Reader();
  int c = Peek(reader);
  while (c == ' ' || c == '\t' || c == '\n') {
    reader.Take(1);
    ++column_;
    c = Peek(reader);
  }
  file_.CheckRead();
  if (c < 0) return false;
  field.clear();
  if (c == '"') {
    reader.Take(1);
    ++column_;
    int end = TakeUntil<'"', '\r'>(reader, &field);
    if (end == '"') {
      reader.Take(1);
      ++column_;
      // Whatever follows the closing quote up to the delimiter is passed over.
      end = TakeUntil<',', '\r'>(reader, nullptr);
    }
    TakeDelimiter(reader, end);
  } else {
    TakeDelimiter(reader, TakeUntil<',', '\r'>(reader, &field));
    while (!field.empty() && field.back() == ' ') field.pop_back();
  }
  file_.CheckRead();
  return true;
}

}  // namespace korqun
