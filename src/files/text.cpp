/*
 * Works on bytes whatever the locale; the views that TextFrom and TextAt return point into the
 * caller's line, while an AnswerItem holds its own copy.
 */
#include "files/text.h"

namespace korqun {

std::string UpperCase(std::string_view text) {
  std::string upper;
  AppendUpperCase(upper, text);
  return upper;
}

void AppendUpperCase(std::string& out, std::string_view text) {
  // `text` must not point into `out`: resize may move the buffer it views.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (const char c : text) *to++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view TextFrom(std::string_view line, std::size_t position) {
  // Position 0 wraps round to the largest size_t and so gives an empty view too; in "hello",
  // position 5 gives "o" and 6 nothing.
  return position - 1 < line.size() ? line.substr(position - 1) : std::string_view{};
}

std::string_view TextAt(std::string_view line, std::size_t position, std::size_t count) {
  return TextFrom(line, position).substr(0, count);
}

bool StartsWithWordAnyCase(std::string_view line, std::string_view upperWord) {
  if (line.size() < upperWord.size()) return false;
  for (std::size_t i = 0; i < upperWord.size(); ++i) {
    char c = line[i];
    // Only the line's letters are raised, so a word with small letters in it never matches.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperWord[i]) return false;
  }
  return true;
}

AnswerItem ParseAnswerItem(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t\n");
  if (i == std::string_view::npos) return {};
  AnswerItem item;
  std::string_view rest;
  if (line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    item.text = line.substr(
        i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
    rest = close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
  } else {
    std::size_t comma = line.find(',', i);
    std::string_view text =
        line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    item.text = text;
    // The comma stays in the rest, so "a," is not alone; a closing quote is left out of it.
    rest = comma == std::string_view::npos ? std::string_view{} : line.substr(comma);
  }
  item.alone = rest.find_first_not_of(" \t") == std::string_view::npos;
  return item;
}

}  // namespace korqun
