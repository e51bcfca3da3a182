// The line rules every game file is read by, the script line reader on top of
// them, and the field reader of the inventory test, over an in-memory file
// system whose reads may hand back fewer bytes than asked for.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "gamefiles/file_system.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/line_reader.h"
#include "gamefiles/transfer.h"
#include "state/field_reader.h"
#include "state/inventory.h"

namespace korqun {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

class MemoryFileSystem final : public FileSystem {
 public:
  explicit MemoryFileSystem(std::size_t chunk = kBlock) : chunk_(chunk) {}

  std::map<std::string, std::string> files;

  int Open(const std::string& path, Access access, int& handle) override {
    if (access == Access::kRead && files.count(path) == 0) return ENOENT;
    if (access == Access::kWrite) files[path].clear();
    if (access == Access::kAppend) files[path];
    open_.push_back({path, 0, true});
    handle = static_cast<int>(open_.size()) - 1;
    return 0;
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    OpenFile& file = open_.at(handle);
    const std::string& data = files.at(file.path);
    got = std::min({size, chunk_, data.size() - file.pos});
    data.copy(buffer, got, file.pos);
    file.pos += got;
    return 0;
  }
  int Rewind(int handle) override {
    open_.at(handle).pos = 0;
    return 0;
  }
  int Write(int handle, std::string_view data) override {
    files.at(open_.at(handle).path).append(data);
    return 0;
  }
  int Sync(int) override { return 0; }
  int Close(int handle) override {
    open_.at(handle).open = false;
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    auto node = files.extract(from);
    if (node.empty()) return ENOENT;
    files.erase(to);
    node.key() = to;
    files.insert(std::move(node));
    return 0;
  }
  int Remove(const std::string& path) override { return files.erase(path) == 1 ? 0 : ENOENT; }
  int SyncFolder(const std::string&) override { return 0; }

  int OpenCount() const {
    int count = 0;
    for (const OpenFile& file : open_) count += file.open ? 1 : 0;
    return count;
  }

 private:
  struct OpenFile {
    std::string path;
    std::size_t pos;
    bool open;
  };
  std::size_t chunk_;
  std::vector<OpenFile> open_;
};

std::vector<std::string> ReadAllLines(const std::string& content, std::size_t chunk) {
  MemoryFileSystem files(chunk);
  files.files["f"] = content;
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
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kBlock}) {
    for (const LineCase& c : cases) {
      EXPECT_EQ(ReadAllLines(c.content, chunk), c.lines)
          << "chunk " << chunk << ": " << testing::PrintToString(c.content);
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
  for (std::size_t chunk : {kBlock, kBlock - 1, std::size_t{4093}}) {
    for (const LineCase& c : cases) {
      Lines got = ReadAllLines(c.content, chunk);
      ASSERT_EQ(got.size(), c.lines.size()) << "chunk " << chunk;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i] == c.lines[i]) << "chunk " << chunk << " line " << i << ": length "
                                          << got[i].size() << ", expected " << c.lines[i].size();
      }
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
  MemoryFileSystem files(2);
  files.files["f"] = std::string("a\0b\r\nc\r\n", 8);
  int handle = -1;
  ASSERT_EQ(files.Open("f", Access::kRead, handle), 0);
  LineReader reader(files, handle);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.PeekByte(), 'a');
  EXPECT_EQ(reader.NextByte(), 'a');
  EXPECT_EQ(reader.NextByte(), 'b');  // the NUL is skipped
  std::string_view line;
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "");  // what is left of the first line
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "c");
  ASSERT_EQ(reader.Rewind(), 0);
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "ab");
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(reader.NextLine(line));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.NextByte(), -1);
  ASSERT_EQ(reader.Rewind(), 0);
  EXPECT_EQ(reader.PeekByte(), 'a');
}

// A game over the memory file system, with a plain console that records.
struct TestGame {
  explicit TestGame(std::string input = "") : console(std::move(input), &transcript) {}
  std::string Transcript() {
    console.Flush();
    return transcript;
  }
  MemoryFileSystem files;
  std::string transcript;
  PlainConsole console;
  Game game{console, files};
};

TEST(ReadScriptLineTest, SkipsCommentLinesAndSignalsTheEnd) {
  const struct {
    std::string content;
    Lines lines;  // what the reader hands back before the end
  } cases[] = {
      {"#c\r\nline\r\n#x\r\n", {"line"}},  // trailing comments: the end comes at once
      {"#\r\n # not\r\n\r\nb  \r\n", {" # not", "", "b  "}},
      {"#only\r\n#comments", {}},
      {"", {}},
      {"a\nb\n", {"a\nb\n"}},
      {"#a\nb\r\nc\r\n", {"c"}},  // the whole "#a\nb" line is a comment
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.files["f"] = c.content;
    GameFile file(t.game, "f", Access::kRead);
    GameState& state = t.game.state;
    for (const std::string& expected : c.lines) {
      state.eofFlag = 0;
      EXPECT_EQ(ReadScriptLine(t.game, file), expected) << testing::PrintToString(c.content);
      EXPECT_EQ(state.eofFlag, 0) << testing::PrintToString(c.content);
    }
    state.inventoryEofCount = 5;
    EXPECT_EQ(ReadScriptLine(t.game, file), "") << testing::PrintToString(c.content);
    EXPECT_EQ(state.eofFlag, 1);
    EXPECT_EQ(state.timerScanEof, 1);
    EXPECT_EQ(state.timerCopyEof, 1);
    EXPECT_EQ(state.inventoryEofCount, 6);
    EXPECT_EQ(t.game.armedReaction, Reaction::kFileError);
    // Reading past the end goes on giving the empty text; nothing is printed.
    EXPECT_EQ(ReadScriptLine(t.game, file), "");
    EXPECT_EQ(state.inventoryEofCount, 7);
    EXPECT_EQ(t.Transcript(), "");
  }
}

TEST(HasItemTest, ComparesTheFieldsOfTheInventoryFile) {
  const struct {
    std::string inventory;
    std::string item;
    bool found;
  } cases[] = {
      {"", "", true},  // the field text is still empty when it is compared
      {"", "key", false},
      {"a\r\n", "", false},
      {"a\r\n\r\nb\r\n", "", true},  // an empty line is an empty field
      {"key\r\n", "key", true},
      {"key", "key", true},  // no line end
      {"Key\r\n", "key", false},
      {"a\r\nb\r\nkey\r\n", "key", true},
      {"key\r\nkey\r\n", "key", true},
      {"key, rusty\r\n", "key, rusty", false},  // a comma splits the line
      {"key, rusty\r\n", "key", true},
      {"key, rusty\r\n", "rusty", true},
      {" key\r\n", " key", false},  // blanks before a field are not part of it
      {" key\r\n", "key", true},
      {"\t\tkey\r\n", "key", true},
      {"key   \r\n", "key   ", false},  // nor are blanks after it
      {"key   \r\n", "key", true},
      {"old key\r\n", "old key", true},
      {"\"a, b\"\r\n", "a, b", true},  // quotes hold a comma
      {"\"a, b\"\r\n", "\"a, b\"", false},
      {"\" pad \"\r\n", " pad ", true},
      {"$coin\r\n", "$coin", true},
      {"#note\r\n", "#note", true},  // fields are not script lines
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.files["./g/inv.qun"] = c.inventory;
    t.game.state.gameFolder = "g";
    t.game.ArmReaction(Reaction::kGameNotFound);
    EXPECT_EQ(HasItem(t.game, c.item), c.found)
        << testing::PrintToString(c.inventory) << " / " << testing::PrintToString(c.item);
    EXPECT_EQ(t.game.state.inventoryEofCount, 0);
    EXPECT_EQ(t.game.armedReaction, Reaction::kFileError);
    EXPECT_EQ(t.files.OpenCount(), 0);
    EXPECT_EQ(t.Transcript(), "");
  }
}

TEST(HasItemTest, FieldReaderLeavesTheFieldAtTheEnd) {
  TestGame t;
  t.files.files["f"] = "  one,two\r\n\"three\"\r\n";
  GameFile file(t.game, "f", Access::kRead);
  std::string field;
  for (std::string expected : {"one", "two", "three"}) {
    ASSERT_TRUE(ReadField(file, field));
    EXPECT_EQ(field, expected);
  }
  EXPECT_FALSE(ReadField(file, field));
  EXPECT_EQ(field, "three");
}

TEST(HasItemTest, MissingInventoryIsAFileError) {
  TestGame t("\n");
  t.game.state.gameFolder = "g";
  t.game.state.currentFileLabel = "hall.RM";
  try {
    HasItem(t.game, "key");
    FAIL() << "HasItem returned";
  } catch (const Transfer& transfer) {
    EXPECT_EQ(transfer.kind, Transfer::Kind::kEndProgram);
  }
  EXPECT_EQ(t.Transcript(), "hall.RM file corrupted or not found.\nPress any key to exit...\n");
}

TEST(RemoveItemTest, RemovesEveryEqualLineThroughATemporary) {
  const struct {
    std::string inventory;
    std::string item;
    std::string after;
  } cases[] = {
      {"a\r\nkey\r\nb\r\nkey\r\nc\r\n", "key", "a\r\nb\r\nc\r\n"},
      {"key\r\n", "key", ""},
      {"Key\r\n key\r\n", "key", "Key\r\n key\r\n"},  // whole lines, exactly
      {"a\r\n#note\r\nkey\r\n", "key", "a\r\n"},      // comment-like lines are dropped
      {"a\r\nkey\r\n#last", "key", "a\r\n"},          // and add no empty line at the end
      {"a\r\nb", "a", "b\r\n"},
  };
  for (const auto& c : cases) {
    TestGame t;
    t.files.files["./g/inv.qun"] = c.inventory;
    t.game.state.gameFolder = "g";
    RemoveItem(t.game, c.item);
    EXPECT_EQ(t.files.files["./g/inv.qun"], c.after) << testing::PrintToString(c.inventory);
    EXPECT_EQ(t.files.files.size(), 1u) << "a temporary was left behind";
    EXPECT_EQ(t.files.OpenCount(), 0);
  }
}

}  // namespace
}  // namespace korqun
