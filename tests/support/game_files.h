// Game files in a test: the text of one written out, and which files of a
// game folder are the game's own rather than what the interpreter writes.
#pragma once

#include <initializer_list>
#include <string>

namespace korqun {

// The lines, each with the CR LF end that game files have.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Whether a path in the game folder is one of the game's own files; all else
// there is what the interpreter writes.
inline bool IsGameFile(const std::string& rel) {
  return rel == "int.qun" || rel == "act.qun" || rel.starts_with("rooms/");
}

}  // namespace korqun
