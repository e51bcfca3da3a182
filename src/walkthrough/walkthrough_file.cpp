/*
 * Turns the text of a walkthrough into tests with their steps, or into one error with its line
 * number. ParseWalkthrough goes through the text line by line, and the first byte of a line
 * decides what it is; each step joins the test begun last. Compile checks patterns and fills in
 * the step, but leaves its kind to the caller. Parsing stops at the first error, so a result holds
 * either a whole walkthrough or an error.
 */
#include "walkthrough/walkthrough_file.h"

#include <charconv>
#include <string_view>

#include "walkthrough/walkthrough_pattern.h"

namespace korqun::walkthrough {
namespace {

constexpr std::string_view kKey = "(key)";

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// "/pattern/" or "/pattern/i"; an error message when it is neither or RE2
// does not take the pattern.
std::optional<std::string> Compile(std::string_view written, Step& step) {
  std::string_view body = written;
  bool ignoreCase = false;
  // The body still has its opening slash here. In "/i" that is the only slash, so three bytes are
  // needed; "//i" gets through and is then refused as empty.
  if (body.size() >= 3 && body.substr(body.size() - 2) == "/i") {
    ignoreCase = true;
    body.remove_suffix(2);
  } else if (body.size() >= 2 && body.back() == '/') {
    body.remove_suffix(1);
  } else {
    return "a pattern ends with \"/\" (or \"/i\" to ignore letter case); write \"\\" +
           std::string(written) + "\" for a text that begins with \"/\"";
  }
  body.remove_prefix(1);
  if (body.empty()) return std::string("the pattern is empty");
  // Tried out now because FindPattern gives nothing for a pattern that does not compile, which a
  // "lacks" check would take as a pass.
  if (auto problem = PatternProblem(body, ignoreCase)) {
    return "the pattern /" + std::string(body) + "/ is not a valid regular expression (" +
           *problem +
           "); patterns follow RE2's syntax, which has no back-references and no look-around";
  }
  // The step is written only once the pattern has been accepted. The text keeps the slashes for
  // messages; the pattern goes without them.
  step.text = std::string(written);
  step.pattern = std::string(body);
  step.ignoreCase = ignoreCase;
  return std::nullopt;
}

std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

ParseResult ParseWalkthrough(const std::string& text) {
  Walkthrough walkthrough;
  std::size_t typed = 0;  // the bytes the current test types
  std::size_t number = 0;
  std::size_t start = 0;
  auto fail = [](std::size_t line, std::string message) {
    return ParseResult{std::nullopt, ParseError{line, std::move(message)}};
  };
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // For a last line without a line end this is one past the size, which ends the loop.
    start = end + 1;
    ++number;
    // Removed before the length is measured, so CR LF files get the same limit.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kLongestWalkthroughLine) {
      return fail(number, "this line is " + Bytes(line.size()) +
                              " long; a walkthrough line holds at most " +
                              Bytes(kLongestWalkthroughLine) + ", as a typed line does");
    }
    // Marks count only in the first column: " # x" is a text to look for, not a note. The blank
    // test also covers an empty line, so front() has a byte to read from here on.
    if (IsBlank(line) || line.front() == '#') continue;

    if (line.front() == '*') {
      std::string_view name = line.substr(1);
      while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
      if (name.empty()) return fail(number, "a test needs a name: \"* name\"");
      walkthrough.tests.push_back({std::string(name), number, {}});
      typed = 0;
      continue;
    }
    if (walkthrough.tests.empty()) {
      return fail(number, "this line stands before the first test; a test begins with \"* name\"");
    }
    // Fetched anew for each line, as adding a test may move the others in memory.
    std::vector<Step>& steps = walkthrough.tests.back().steps;
    Step step;
    step.line = number;
    // Together with the default kind, kContains, this is already the whole step for a line without
    // a mark.
    step.text = std::string(line);
    switch (line.front()) {
      case '>': {
        std::string_view rest = line.substr(1);
        unsigned long times = 1;
        if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
          // Stops at the first byte that is not a digit: "3 wait" gives 3 and leaves " wait". A
          // number too large for the type comes back as an error. A bare ">3" is an empty line
          // typed three times.
          auto [after, error] = std::from_chars(rest.data(), rest.data() + rest.size(), times);
          rest.remove_prefix(static_cast<std::size_t>(after - rest.data()));
          if (error != std::errc() || times == 0 || times > kMostRepeats ||
              (!rest.empty() && rest.front() != ' ')) {
            return fail(number, "\">N line\" types a line N times, N from 1 to " +
                                    std::to_string(kMostRepeats));
          }
        }
        if (!rest.empty() && rest.front() != ' ') {
          return fail(number, "a typed line is \">\", a blank, then the line: write \"> " +
                                  std::string(rest) + "\"");
        }
        // Only one blank goes, so further blanks are typed. The key mark must then match exactly;
        // "(key)" with a blank after it is a typed line.
        if (!rest.empty()) rest.remove_prefix(1);
        step.kind = rest == kKey ? StepKind::kKey : StepKind::kType;
        step.text = std::string(rest);
        // ">3 wait" adds (4 + 1) * 3 = 15 bytes to the test's total.
        step.times = times;
        // What the game is given: a key takes an empty line.
        typed += (step.kind == StepKind::kKey ? 1 : rest.size() + 1) * times;
        // The message spells out 16 MiB, so it has to change along with kMostTypedBytes.
        if (typed > kMostTypedBytes) {
          return fail(number, "with this line the test types " + Bytes(typed) +
                                  "; a test types at most " + Bytes(kMostTypedBytes) + " (16 MiB)");
        }
        steps.push_back(std::move(step));
        // Goes on to the next line, past the push_back after the switch, which would add the
        // moved-from step again.
        continue;
      }
      case '/':
        if (auto error = Compile(line, step)) return fail(number, *error);
        step.kind = StepKind::kMatches;
        break;
      case '!':
        // Must come before line[1] is read.
        if (line.size() == 1) return fail(number, "\"!\" needs the text that must not show");
        if (line[1] == '/') {
          if (auto error = Compile(line.substr(1), step)) return fail(number, *error);
          step.kind = StepKind::kLacksMatch;
        } else {
          step.kind = StepKind::kLacks;
          // A backslash has no special meaning after "!": it stays part of the text.
          step.text = std::string(line.substr(1));
        }
        break;
      case '\\':
        // Only the first backslash goes, so a text that begins with one is written with two.
        step.text = std::string(line.substr(1));
        if (step.text.empty()) return fail(number, "\"\\\" needs the text that must show");
        break;
      default:
        break;
    }
    steps.push_back(std::move(step));
  }
  if (walkthrough.tests.empty()) {
    return fail(0, "no test in this file; a test begins with \"* name\"");
  }
  return ParseResult{std::move(walkthrough), std::nullopt};
}

}  // namespace korqun::walkthrough
