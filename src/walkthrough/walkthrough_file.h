// A walkthrough file: tests that play a game and check what it prints.
//
//   # a note                    ignored, as are empty lines
//   * win                       a test begins: a name, then its lines
//   > lighthouse                a typed line (the first answers the start prompt)
//   >                           an empty typed line
//   > (key)                     a key at a pause ("Press any key...")
//   >3 wait                     the same line typed three times; >2 (key) two keys
//   The Jetty                   a text the output must hold
//   /score: \d+ of 50/          a pattern it must match, in RE2's syntax (/.../i: any case)
//   !I don`t know               a text it must not hold (!/.../ a pattern)
//   \> not typed                a text that begins with one of the marks above
//
// A check looks at the output that follows the last typed line or key, or
// the last text it found, whichever came later, up to the point where the
// game waits for its next line or key (its prompt included) or ends.
//
// The file is bounded so that what it asks for is too: a line holds at most
// kLongestWalkthroughLine bytes, a line is repeated at most kMostRepeats
// times, and one test types at most kMostTypedBytes in all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace korqun::walkthrough {

inline constexpr std::size_t kLongestWalkthroughLine = kLongestTypedLine;
inline constexpr std::size_t kMostRepeats = 100000;
inline constexpr std::size_t kMostTypedBytes = 16 * 1024 * 1024;

enum class StepKind {
  kType,        // a typed line
  kKey,         // a key at a pause
  kContains,    // the output holds the text
  kMatches,     // the output matches the pattern
  kLacks,       // the output does not hold the text
  kLacksMatch,  // the output does not match the pattern
};

struct Step {
  StepKind kind = StepKind::kContains;
  std::size_t line = 0;   // in the walkthrough file
  std::string text;       // the typed line, the text, or the pattern as written
  std::size_t times = 1;  // an input given this many times in a row
  std::string pattern;    // of a pattern step: between its slashes
  bool ignoreCase = false;

  bool IsInput() const { return kind == StepKind::kType || kind == StepKind::kKey; }
};

struct Test {
  std::string name;
  std::size_t line;
  std::vector<Step> steps;
};

struct Walkthrough {
  std::vector<Test> tests;
};

struct ParseError {
  std::size_t line;  // 0 for the file as a whole
  std::string message;
};

struct ParseResult {
  std::optional<Walkthrough> walkthrough;
  std::optional<ParseError> error;
};

// The file's text; lines may end in LF or CR LF.
ParseResult ParseWalkthrough(const std::string& text);

}  // namespace korqun::walkthrough
