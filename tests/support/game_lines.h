// The text of a game file written out in a test: each line with the CR LF
// end that game files have.
#pragma once

#include <initializer_list>
#include <string>

namespace korqun {

inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace korqun
