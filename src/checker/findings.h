// The problems found in a game folder, reported as "path:line: message"
// (or "path: message" for a file or folder as a whole) with a summary.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace korqun::check {

struct Finding {
  std::string path;      // relative to the game folder
  std::size_t line = 0;  // physical line, 1-based; 0 for the whole file
  std::string message;
};

class Findings {
 public:
  void Add(std::string path, std::size_t line, std::string message);
  std::size_t size() const { return findings_.size(); }
  // Sorted by path and line; `root` is the folder as the user named it.
  void Print(std::ostream& out, const std::string& root) const;

 private:
  std::vector<Finding> findings_;
};

// A text in double quotes, for messages.
std::string Quoted(std::string_view text);

}  // namespace korqun::check
