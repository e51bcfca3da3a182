#include "walkthrough/walkthrough_pattern.h"

#include <re2/re2.h>

namespace korqun::walkthrough {
namespace {

RE2::Options OptionsFor(bool ignoreCase) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_case_sensitive(!ignoreCase);
  options.set_log_errors(false);
  return options;
}

}  // namespace

std::optional<std::string> PatternProblem(std::string_view pattern, bool ignoreCase) {
  const RE2 compiled(re2::StringPiece(pattern.data(), pattern.size()), OptionsFor(ignoreCase));
  if (compiled.ok()) return std::nullopt;
  return compiled.error();
}

// Compiled anew for each check: a check is made once, and so no more than one
// program and its matching memory (bounded by RE2's max_mem) is held at a time.
std::optional<PatternMatch> FindPattern(std::string_view pattern, bool ignoreCase,
                                        std::string_view text) {
  const RE2 compiled(re2::StringPiece(pattern.data(), pattern.size()), OptionsFor(ignoreCase));
  re2::StringPiece match;
  if (!compiled.ok() || !compiled.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(),
                                        RE2::UNANCHORED, &match, 1)) {
    return std::nullopt;
  }
  return PatternMatch{static_cast<std::size_t>(match.data() - text.data()), match.size()};
}

}  // namespace korqun::walkthrough
