// A game file read by the interpreter's line rules, every line kept with its
// physical number so that findings can name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korqun::check {

struct SourceLine {
  std::size_t number;  // physical, 1-based, comment lines counted
  std::string text;    // as the interpreter reads it: cut at kLongestLine
  bool comment;
  std::uint64_t length;  // in the file, before any cut
};

struct SourceFile {
  std::string path;  // relative to the game folder
  std::vector<SourceLine> lines;
  // The lines the script line reader hands back, as indexes into `lines`.
  std::vector<std::size_t> script;

  const SourceLine& Script(std::size_t i) const { return lines[script[i]]; }
};

// Reads `folder` + "/" + path; nullopt with errno in `error` when it cannot.
std::optional<SourceFile> ReadSourceFile(const std::string& folder, const std::string& path,
                                         int& error);

}  // namespace korqun::check
