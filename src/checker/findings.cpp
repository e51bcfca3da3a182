/*
 * Keeps findings in the order they were added and turns them into text or JSON on request. Print,
 * PrintJson and Summary each take their list from Sorted, which filters and orders a copy, so the
 * stored list stays as it was and can be shown again with other options. Text output passes
 * through VisibleText, JSON strings through VisibleUtf8 and then JsonString.
 */
#include "checker/findings.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "console/text/visible_text.h"

namespace korqun::check {
namespace {

std::string Location(const std::string& root, const Finding& finding) {
  std::string location = root + '/' + finding.path;
  if (finding.line != 0) location += ':' + std::to_string(finding.line);
  return location;
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

void Findings::Add(std::string path, std::size_t line, std::string message, Severity severity) {
  findings_.push_back({std::move(path), line, std::move(message), severity});
}

std::size_t Findings::problems() const {
  return static_cast<std::size_t>(
      std::count_if(findings_.begin(), findings_.end(),
                    [](const Finding& finding) { return finding.severity == Severity::kProblem; }));
}

std::vector<Finding> Findings::Sorted(bool notes) const {
  std::vector<Finding> sorted;
  for (const Finding& finding : findings_) {
    if (notes || finding.severity == Severity::kProblem) sorted.push_back(finding);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    return a.path != b.path ? a.path < b.path : a.line < b.line;
  });
  return sorted;
}

void Findings::Print(std::ostream& out, const std::string& root,
                     const PrintOptions& options) const {
  for (const Finding& finding : Sorted(options.notes)) {
    const bool note = finding.severity == Severity::kNote;
    std::string line = Location(root, finding) + (note ? ": note: " : ": ") + finding.message;
    out << VisibleText(line, options.terminal) << '\n';
  }
  out << Summary(options.notes) << '\n';
}

std::string Findings::Summary(bool notes) const {
  // A set counts a file once however many problems it has, and files with notes alone are left
  // out: problems on two lines of one file and a note in another give "2 problems in 1 file, 1
  // note".
  std::set<std::string> files;
  std::size_t problems = 0;
  std::size_t shownNotes = 0;
  for (const Finding& finding : Sorted(notes)) {
    if (finding.severity == Severity::kNote) {
      ++shownNotes;
    } else {
      ++problems;
      files.insert(finding.path);
    }
  }
  std::string summary = problems == 0 ? std::string("no problems found")
                                      : Counted(problems, "problem", "problems") + " in " +
                                            Counted(files.size(), "file", "files");
  if (shownNotes != 0) summary += ", " + Counted(shownNotes, "note", "notes");
  return summary;
}

void Findings::PrintJson(std::ostream& out, const std::string& root, bool notes,
                         std::string_view indent) const {
  std::vector<Finding> sorted = Sorted(notes);
  out << '[';
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Finding& finding = sorted[i];
    // The comma goes before each object but the first, so none trails the last; an empty list
    // comes out as "[]".
    out << (i == 0 ? "\n" : ",\n") << indent
        << "  {\"file\": " << JsonString(VisibleUtf8(root + '/' + finding.path)) << ", \"line\": "
        << (finding.line == 0 ? std::string("null") : std::to_string(finding.line))
        << ", \"severity\": \"" << (finding.severity == Severity::kNote ? "note" : "problem")
        << "\", \"message\": " << JsonString(VisibleUtf8(finding.message)) << '}';
  }
  if (!sorted.empty()) out << '\n' << indent;
  out << "]\n";
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would be taken for
    // control characters below; as unsigned values they are 0x80 or more and are copied unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace korqun::check
