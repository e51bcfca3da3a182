// What the checker found in a game folder: problems, which break the game at
// play time, and notes, which point at something an author may have missed.
// Printed as "path:line: message" (or "path: message" for a file or folder as
// a whole; notes say "note:" first) with a summary, or as JSON.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korqun::check {

enum class Severity { kProblem, kNote };

struct Finding {
  std::string path;      // relative to the game folder
  std::size_t line = 0;  // physical line, 1-based; 0 for the whole file
  std::string message;
  Severity severity = Severity::kProblem;
};

struct PrintOptions {
  bool notes = false;     // show the notes too
  bool terminal = false;  // the output is a terminal (see console/text/visible_text.h)
};

class Findings {
 public:
  void Add(std::string path, std::size_t line, std::string message,
           Severity severity = Severity::kProblem);
  std::size_t problems() const;
  // Sorted by path and line; `root` is the folder as the user named it.
  // Game bytes are shown in the interpreter's visible form.
  void Print(std::ostream& out, const std::string& root, const PrintOptions& options) const;
  // A JSON array, one object per finding: file, line (null for a whole
  // file), severity ("problem" or "note"), message. `indent` goes before
  // each of its lines but the first, for an array inside an object.
  void PrintJson(std::ostream& out, const std::string& root, bool notes,
                 std::string_view indent = {}) const;
  // The summary that ends the printed findings: "no problems found", or
  // "2 problems in 1 file", and the notes when they are shown.
  std::string Summary(bool notes) const;

 private:
  std::vector<Finding> Sorted(bool notes) const;
  std::vector<Finding> findings_;
};

// A text in double quotes, for messages.
std::string Quoted(std::string_view text);

// A string in JSON, quotes included; `text` must be valid UTF-8.
std::string JsonString(std::string_view text);

}  // namespace korqun::check
