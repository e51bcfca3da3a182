// The plain back end's typed lines: CR LF and LF line ends, the last line
// without one, and lines longer than kLongestTypedLine cut there, however the
// reads of the input fall.
#include "console/plain/plain_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korqun {
namespace {

std::vector<std::string> TypedLines(const std::string& input) {
  std::FILE* typed = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), typed);
  std::rewind(typed);
  std::FILE* shown = std::tmpfile();
  std::vector<std::string> lines;
  {
    PlainConsole console(::fileno(typed), ::fileno(shown));
    try {
      for (;;) lines.push_back(console.ReadLine("> "));
    } catch (const ConsoleClosed&) {
    }
  }
  std::fclose(typed);
  std::fclose(shown);
  return lines;
}

TEST(PlainConsoleTest, ReadsTypedLinesAndCutsLongOnes) {
  const std::string most(kLongestTypedLine, 'm');
  const struct {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\ndef\r\n\n", {"abc", "def", ""}},
      {"a\rb\nlast", {"a\rb", "last"}},  // a CR inside stays; the last line needs no end
      {most + "\n" + most + "\r\nz\n", {most, most, "z"}},
      {most + "x\r\nz\n", {most, "z"}},
      {std::string(300000, 'y') + "\r\n\r\nz", {std::string(kLongestTypedLine, 'y'), "", "z"}},
      {most + "xyz", {most}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(TypedLines(c.input) == c.lines) << c.input.size() << " bytes";
  }
}

}  // namespace
}  // namespace korqun
