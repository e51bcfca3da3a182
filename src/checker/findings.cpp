#include "checker/findings.h"

#include <algorithm>
#include <set>

namespace korqun::check {

void Findings::Add(std::string path, std::size_t line, std::string message) {
  findings_.push_back({std::move(path), line, std::move(message)});
}

void Findings::Print(std::ostream& out, const std::string& root) const {
  std::vector<Finding> sorted = findings_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    return a.path != b.path ? a.path < b.path : a.line < b.line;
  });
  std::set<std::string> files;
  for (const Finding& finding : sorted) {
    out << root << '/' << finding.path;
    if (finding.line != 0) out << ':' << finding.line;
    out << ": " << finding.message << '\n';
    files.insert(finding.path);
  }
  if (sorted.empty()) {
    out << "no problems found\n";
    return;
  }
  out << sorted.size() << (sorted.size() == 1 ? " problem in " : " problems in ") << files.size()
      << (files.size() == 1 ? " file\n" : " files\n");
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace korqun::check
