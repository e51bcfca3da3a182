// Reads a file as fields, the way a keyboard answer is read: blanks, tabs and
// LFs before a field are skipped; a quoted field runs to the next quote;
// otherwise a field runs to the next comma or line end, without trailing
// blanks. Here a line ends at every CR; a line longer than kLongestLine
// (files/line_reader.h) is cut there, as every reader cuts it.
#pragma once

#include <cstddef>
#include <string>

namespace korqun {

class GameFile;
class LineReader;

class FieldReader {
 public:
  explicit FieldReader(GameFile& file) : file_(file) {}

  // False at the end of the file, with `field` unchanged.
  bool Next(std::string& field);

 private:
  int Peek(LineReader& reader);
  void SkipPastCut(LineReader& reader);
  template <char... kStops>
  int TakeUntil(LineReader& reader, std::string* field);
  void TakeDelimiter(LineReader& reader, int delimiter);

  GameFile& file_;
  std::size_t column_ = 0;  // bytes of the line taken so far
};

}  // namespace korqun
