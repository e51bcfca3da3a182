// Text helpers shared by every subsystem. Text is bytes; positions count from 1.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

// Only a to z become A to Z.
std::string UpperCase(std::string_view text);
void AppendUpperCase(std::string& out, std::string_view text);
// The text from position n (1-based) to the end; empty when shorter.
std::string_view TextFrom(std::string_view line, std::size_t position);
// The text of `count` characters at position n (1-based), cut at the end.
std::string_view TextAt(std::string_view line, std::size_t position, std::size_t count);
// Whether the first characters of the line, upper-cased, spell the word.
bool StartsWithWordAnyCase(std::string_view line, std::string_view upperWord);

// One item of a keyboard answer: leading blanks, tabs and LFs dropped; a
// quoted item runs to the next quote; otherwise to the first comma, without
// trailing blanks. `alone` is false when anything but blanks or tabs follows.
struct AnswerItem {
  std::string text;
  bool alone = true;
};
AnswerItem ParseAnswerItem(std::string_view line);

}  // namespace korqun
