// The patterns of a walkthrough ("/.../" and "!/.../"), matched by RE2: its
// syntax, which has no back-references and no look-around, and a match that
// takes time linear in the text whatever the pattern. Each byte of the text
// is one character (Latin-1), as the interpreter's texts are 8-bit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korqun::walkthrough {

struct PatternMatch {
  std::size_t position;
  std::size_t length;
};

// Why RE2 does not take the pattern, or nothing when it does.
std::optional<std::string> PatternProblem(std::string_view pattern, bool ignoreCase);

// The leftmost match in `text`; nothing when there is none or the pattern
// does not compile.
std::optional<PatternMatch> FindPattern(std::string_view pattern, bool ignoreCase,
                                        std::string_view text);

}  // namespace korqun::walkthrough
