// The line rules every game file is read by, over reads that may hand back
// fewer bytes than asked for, with the file's size known at the open or not.
#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace korqun {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::vector<std::string> ReadAllLines(const std::string& content, std::size_t chunk,
                                      bool sizeKnown = false) {
  MemoryFileSystem files;
  files.SetReadChunk(chunk);
  files.SetSizeAtOpen(sizeKnown);
  files.AddFile("f", content);
  int handle = -1;
  EXPECT_EQ(files.Open("f", Access::kRead, handle), 0);
  LineReader reader(files, handle);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.NextLine(line)) lines.emplace_back(line);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.error(), 0);
  return lines;
}

using Lines = std::vector<std::string>;

struct LineCase {
  std::string content;
  Lines lines;
};

TEST(LineReaderTest, SplitsLinesByTheLineRules) {
  using namespace std::string_literals;
  const LineCase cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},            // a CR alone ends a line
      {"a\nb\r\n", {"a\nb"}},            // a lone LF stays in the line
      {"a\nb\n", {"a\nb\n"}},            // LF-only line ends make one line
      {"a\n\rb\r\n", {"a\n\rb"}},        // a CR right after such an LF stays too
      {"\n\r\r\n", {"\n\r"}},            //
      {"a\r\n\nb\r\n", {"a", "\nb"}},    // the LF after a CR LF pair starts the next line
      {"a\r\n\rb\r\n", {"a", "", "b"}},  // a CR after a CR LF pair is an empty line
      {"a\r\r\n", {"a", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\0b\r\n\0\r\n"s, {"ab", ""}},  // NUL bytes are dropped
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},  // Ctrl-Z ends the file
      {"a\x1a"
       "b",
       {"a"}},
      {"\x1a"
       "abc",
       {}},
      {"a\r\nlast", {"a", "last"}},  // a last line without a line end is read whole
      {"  lead and trail  \r\n", {"  lead and trail  "}},
      {"\xe9\xff\r\n", {"\xe9\xff"}},
      {"", {}},
  };
  // Short reads put a block boundary at every place in the small files.
  for (bool sizeKnown : {false, true}) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kBlock}) {
      for (const LineCase& c : cases) {
        EXPECT_EQ(ReadAllLines(c.content, chunk, sizeKnown), c.lines)
            << "chunk " << chunk << (sizeKnown ? ", size known: " : ": ")
            << testing::PrintToString(c.content);
      }
    }
  }
}

TEST(LineReaderTest, JoinsLinesAcrossTheBlockBoundary) {
  const std::string x65535(kBlock - 1, 'x');
  const std::string x65534(kBlock - 2, 'x');
  const LineCase cases[] = {
      // A line spanning the boundary, and one longer than a whole block.
      {std::string(kBlock - 10, 'a') + "\r\n" + std::string(30, 'b') + "\r\nc\r\n",
       {std::string(kBlock - 10, 'a'), std::string(30, 'b'), "c"}},
      {std::string(3 * kBlock + 5, 'y') + "\r\nz\r\n", {std::string(3 * kBlock + 5, 'y'), "z"}},
      // CR as the block's last byte, its LF the next block's first.
      {x65535 + "\r\nb\r\n", {x65535, "b"}},
      // CR as the last byte, another CR next: an empty line follows.
      {x65535 + "\r\rb\r\n", {x65535, "", "b"}},
      // An LF as the last byte and a CR first in the next block: both stay.
      {x65535 + "\n\ry\r\n", {x65535 + "\n\ry"}},
      // The LF and the CR after it stay (the CR is the block's last byte); the next CR ends.
      {x65534 + "\n\r\r\nb", {x65534 + "\n\r", "b"}},
      // The file ends right after a CR in the first block.
      {x65535 + "\r", {x65535}},
      // A last line without a line end across the boundary.
      {std::string(kBlock + 100, 'q'), {std::string(kBlock + 100, 'q')}},
      // Ctrl-Z in the second block.
      {x65535 + "\r\nab\x1a"
                "cd\r\n",
       {x65535, "ab"}},
  };
  for (bool sizeKnown : {false, true}) {
    for (std::size_t chunk : {kBlock, kBlock - 1, std::size_t{4093}}) {
      for (const LineCase& c : cases) {
        Lines got = ReadAllLines(c.content, chunk, sizeKnown);
        ASSERT_EQ(got.size(), c.lines.size()) << "chunk " << chunk;
        for (std::size_t i = 0; i < got.size(); ++i) {
          // Lines longer than kLongestLine come cut.
          const std::string expected = c.lines[i].substr(0, kLongestLine);
          EXPECT_TRUE(got[i] == expected)
              << "chunk " << chunk << (sizeKnown ? ", size known" : "") << " line " << i
              << ": length " << got[i].size() << ", expected " << expected.size();
        }
      }
    }
  }
}

// A line longer than kLongestLine is cut there, the rest of it skipped to
// its line end by the usual rules, and the reader says so.
TEST(LineReaderTest, CutsLinesLongerThanItReadsWhole) {
  const std::string most(kLongestLine, 'm');
  const struct {
    std::string content;
    Lines lines;
    std::uint64_t cut;  // the length of the last line cut, 0 for none
  } cases[] = {
      {most + "\r\nb\r\n", {most, "b"}, 0},
      {most + "x\r\nb\r\n", {most, "b"}, kLongestLine + 1},
      {most + "x", {most}, kLongestLine + 1},  // a last line without a line end
      {"a\r\n" + most + std::string(200000, 'y') + "\r\nb",
       {"a", most, "b"},
       kLongestLine + 200000},
      // The skipped part keeps the line rules: an LF and a CR after it stay in the line.
      {most + "zz\n\rzz\r\nb\r\n", {most, "b"}, kLongestLine + 6},
      {most + std::string(10, '\0') + "\r\n", {most}, 0},  // NUL bytes do not count
  };
  for (std::size_t chunk : {kBlock, std::size_t{4093}, std::size_t{1}}) {
    for (const auto& c : cases) {
      MemoryFileSystem files;
      files.SetReadChunk(chunk);
      files.AddFile("f", c.content);
      int handle = -1;
      ASSERT_EQ(files.Open("f", Access::kRead, handle), 0);
      LineReader reader(files, handle);
      Lines lines;
      std::string_view line;
      while (reader.NextLine(line)) lines.emplace_back(line);
      EXPECT_TRUE(lines == c.lines) << "chunk " << chunk << ", " << c.content.size() << " bytes";
      EXPECT_EQ(reader.LinesCut(), c.cut == 0 ? 0u : 1u) << "chunk " << chunk;
      EXPECT_EQ(reader.LastCutLength(), c.cut) << "chunk " << chunk;
      // A search finds the cut line as it is read, and what follows it.
      reader.Rewind();
      EXPECT_EQ(reader.SkipToLine(c.lines.back()), true);
      EXPECT_FALSE(reader.NextLine(line));
    }
  }
}

TEST(LineReaderTest, ReadsBackManyLinesOfEveryLength) {
  Lines lines;
  std::string content;
  unsigned seed = 12345;
  for (int i = 0; content.size() < 5 * kBlock; ++i) {
    seed = seed * 1103515245 + 12345;
    std::string line(seed % 3001, static_cast<char>('a' + i % 26));
    if (i % 7 == 0) line.clear();
    content += line + "\r\n";
    lines.push_back(line);
  }
  for (std::size_t chunk : {kBlock, std::size_t{1000}, std::size_t{65537}}) {
    EXPECT_TRUE(ReadAllLines(content, chunk) == lines) << "chunk " << chunk;
  }
}

TEST(LineReaderTest, RewindsAndReadsBytes) {
  MemoryFileSystem files;
  files.SetReadChunk(2);
  files.SetSizeAtOpen(false);
  files.AddFile("f", std::string("a\0b\r\nc\r\n", 8));
  int handle = -1;
  ASSERT_EQ(files.Open("f", Access::kRead, handle), 0);
  LineReader reader(files, handle);
  // A byte taken as the field reader takes one: looked at, then taken.
  auto nextByte = [&reader] {
    const int byte = reader.PeekByte();
    if (byte >= 0) reader.Take(1);
    return byte;
  };
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.PeekByte(), 'a');
  EXPECT_EQ(nextByte(), 'a');
  EXPECT_EQ(nextByte(), 'b');  // the NUL is skipped
  std::string_view line;
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "");  // what is left of the first line
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "c");
  reader.Rewind();
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "ab");
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(reader.NextLine(line));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(nextByte(), -1);
  reader.Rewind();
  EXPECT_EQ(reader.PeekByte(), 'a');
}

// Where a search for `wanted` stops: whether it found it, then the lines left.
struct SearchResult {
  bool found;
  Lines rest;
  bool operator==(const SearchResult&) const = default;
};

SearchResult Search(const std::string& content, const std::string& wanted, std::size_t chunk,
                    bool blockSearch) {
  MemoryFileSystem files;
  files.SetReadChunk(chunk);
  files.SetSizeAtOpen(chunk % 2 == 0);
  files.AddFile("f", content);
  int handle = -1;
  EXPECT_EQ(files.Open("f", Access::kRead, handle), 0);
  LineReader reader(files, handle);
  SearchResult result{false, {}};
  std::string_view line;
  if (blockSearch) {
    result.found = reader.SkipToLine(wanted);
  } else {
    while (!result.found && reader.NextLine(line)) result.found = line == wanted;
  }
  while (reader.NextLine(line)) result.rest.emplace_back(line);
  return result;
}

// The block search stops where a line-by-line search stops, whatever CR, LF,
// NUL and Ctrl-Z bytes stand around the line, and however the reads cut the
// file.
TEST(LineReaderTest, SkipToLineStopsWhereALineByLineSearchStops) {
  std::mt19937 random(20240611);
  const std::string bytes = std::string("ab@@@\r\r\r\n\n\n#", 12) + '\0';
  for (int round = 0; round < 4000; ++round) {
    std::string content;
    for (std::size_t n = random() % 40; n > 0; --n) content += bytes[random() % bytes.size()];
    if (random() % 16 == 0) content.insert(random() % (content.size() + 1), 1, '\x1a');
    // A line of the file, or one that only looks like one of its lines.
    std::string wanted = "@";
    for (std::size_t n = random() % 3; n > 0; --n) wanted += "ab@"[random() % 3];
    const Lines lines = ReadAllLines(content, kBlock);
    if (!lines.empty() && random() % 2 == 0) wanted = lines[random() % lines.size()];
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, kBlock}) {
      EXPECT_EQ(Search(content, wanted, chunk, true), Search(content, wanted, chunk, false))
          << "chunk " << chunk << ", " << testing::PrintToString(wanted) << " in "
          << testing::PrintToString(content);
    }
  }
}

// The same in files long enough for the search to pass many places at once:
// labels, near misses, line ends of every kind, NUL and Ctrl-Z bytes (in a
// label too, which then holds it).
TEST(LineReaderTest, SkipToLineStopsWhereALineByLineSearchStopsInLongFiles) {
  std::mt19937 random(20250104);
  const std::string pieces[] = {"@LABEL",
                                std::string("@LA\0BEL", 7),
                                "@LAB",
                                "EL",
                                "@LABELS",
                                "x@LABEL",
                                "\r\n",
                                "\r",
                                "\n",
                                "\n\r",
                                std::string(1, '\0'),
                                "#",
                                "@",
                                "text of a line"};
  for (int round = 0; round < 600; ++round) {
    std::string content;
    for (std::size_t n = random() % 400; n > 0; --n) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      // Mostly plain lines, so that long stretches hold no place.
      content += random() % 4 == 0 ? piece : "SAY " + std::string(random() % 60, 'y') + "\r\n";
    }
    if (random() % 8 == 0) content.insert(random() % (content.size() + 1), 1, '\x1a');
    const std::string wanted = random() % 2 == 0 ? "@LABEL" : "@LAB";
    for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}, kBlock}) {
      EXPECT_EQ(Search(content, wanted, chunk, true), Search(content, wanted, chunk, false))
          << "chunk " << chunk << ", " << wanted << " in " << testing::PrintToString(content);
    }
  }
}

TEST(LineReaderTest, SkipToLineFindsLinesAtEveryPlaceOfABlock) {
  // The wanted line, its CR or its LF at the end of a checked part or of a
  // block, and the same with empty lines or LF CR pairs before it.
  for (std::size_t boundary : {std::size_t{8 * 1024}, kBlock}) {
    for (const std::string before : {"x\r\n", "\r\n\r\n", "x\n\r\r\n", "\r\r"}) {
      for (std::size_t shift = 0; shift < 12; ++shift) {
        std::string content(boundary - shift, 'x');
        content += before + "@LABEL\r\nafter\r\n" + before + "@LABEL";
        for (const std::string wanted : {"@LABEL", "@LAB", "xx@LABEL"}) {
          for (std::size_t chunk : {kBlock, kBlock - 1, std::size_t{4093}}) {
            EXPECT_EQ(Search(content, wanted, chunk, true), Search(content, wanted, chunk, false))
                << "boundary " << boundary << " shift " << shift << " chunk " << chunk << " "
                << testing::PrintToString(before) << " " << wanted;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korqun
