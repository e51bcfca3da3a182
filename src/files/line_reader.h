// Reads a game's text files by the line rules every file shares: a line runs
// up to the next CR, and an LF right after it belongs to the line end; an LF
// anywhere else stays in the line, and so does a CR directly after such an LF.
// NUL bytes are dropped; a byte 26 (Ctrl-Z) ends the file as its real end
// does; a last line without a line end is read whole. A line longer than
// kLongestLine is cut there and the rest of it, up to its line end, is
// skipped, so that no file can make a reader hold more. Reads go through the
// file system seam in large blocks, each at the offset where the last one
// ended, so that going back to the start costs no call of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace korqun {

// The longest line the interpreter reads whole, from a file or the keyboard;
// the rest of a longer line is skipped.
inline constexpr std::size_t kLongestLine = 32767;

// A line whose very first character is "#" is a comment: the script line
// reader skips it. An empty line, or a blank before the "#", is no comment.
inline bool IsCommentLine(std::string_view line) {
  return !line.empty() && line.front() == '#';
}

class LineReader {
 public:
  LineReader(FileSystem& files, int handle);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end, valid until the next call; false at
  // the end of the file or on a read error (see error()).
  bool NextLine(std::string_view& line) {
    // Most lines lie whole in the current block and end in CR LF there.
    if (pos_ < len_) {
      const char* start = buffer_.get() + pos_;
      const auto* cr = static_cast<const char*>(std::memchr(start, '\r', len_ - pos_));
      if (cr != nullptr && (cr == start || cr[-1] != '\n') && cr + 1 < buffer_.get() + len_) {
        line = std::string_view(start, static_cast<std::size_t>(cr - start));
        pos_ = static_cast<std::size_t>(cr - buffer_.get()) + (cr[1] == '\n' ? 2 : 1);
        if (line.size() > kLongestLine) [[unlikely]]
          line = Cut(line, line.size());
        return true;
      }
    }
    return NextLineAcrossBlocks(line);
  }
  // How many lines NextLine has cut at kLongestLine, and how long the last of
  // them was before its cut.
  std::uint64_t LinesCut() const { return linesCut_; }
  std::uint64_t LastCutLength() const { return lastCutLength_; }
  // Reads lines as NextLine does up to the first that equals `wanted`, and
  // past it; false at the end of the file or on a read error. A wanted line
  // without CR, LF, NUL and Ctrl-Z is looked for in one pass over each block,
  // 16 places at a time (its first and last byte), rather than line by line;
  // the same pass checks the block for the NUL and Ctrl-Z bytes it skips.
  bool SkipToLine(std::string_view wanted);
  // The next byte, not taken (NUL bytes skipped), or -1 at the end or on an
  // error.
  int PeekByte() { return pos_ < len_ || Fill() ? static_cast<unsigned char>(buffer_[pos_]) : -1; }
  // The bytes read ahead and not yet taken (empty only at the end), and
  // taking `count` of them: for readers that scan a block at a time.
  std::string_view Buffered() {
    return pos_ < len_ || Fill() ? std::string_view(buffer_.get() + pos_, len_ - pos_)
                                 : std::string_view{};
  }
  void Take(std::size_t count) { pos_ += count; }
  // True when no byte is left before the end.
  bool AtEnd() { return pos_ >= len_ && !Fill(); }
  // Back to the first byte: the next read is made from there. A read error
  // met before is forgotten.
  void Rewind();
  // The file's bytes as it holds them, no line rule applied (NUL and Ctrl-Z
  // bytes kept), appended to `bytes`: for a reader that has read nothing
  // yet, which then stands at the end. 0; EFBIG once more than `most` bytes
  // are read, or at once when the size known at the open is larger; or the
  // errno of a read.
  int ReadRaw(std::string& bytes, std::size_t most);
  int error() const { return error_; }

 private:
  bool Fill();
  // Reads the next block once the last is used up; false at the end or on
  // an error.
  bool ReadBlock();
  void CheckNextChunk();
  // Checks the rest of the block at once: cut at its first Ctrl-Z, its NUL
  // bytes dropped.
  void SettleRest();
  bool NextLineAcrossBlocks(std::string_view& line);
  // Keeps the first kLongestLine bytes of a line `length` bytes long.
  std::string_view Cut(std::string_view line, std::uint64_t length) {
    ++linesCut_;
    lastCutLength_ = length;
    return line.substr(0, kLongestLine);
  }
  bool LineStartsAt(std::size_t at) const;
  bool IsLineEnd(std::size_t cr) const;

  static constexpr std::size_t kBlock = 64 * 1024;
  // NUL and Ctrl-Z are looked for a chunk at a time, as far as the block is
  // used: a search that stops early does not pay for the rest. After a line
  // found by SkipToLine the chunks start small and grow, as what is read
  // next is mostly a block of a few lines.
  static constexpr std::size_t kChunk = 8 * 1024;
  static constexpr std::size_t kFirstChunk = 256;
  FileSystem& files_;
  int handle_;
  std::unique_ptr<char[]> buffer_;  // a block and a byte to stop a search, made at the first read
  std::uint64_t offset_ = 0;        // where the next read starts in the file
  std::size_t chunk_ = kChunk;      // the bytes the next chunk check covers
  std::size_t pos_ = 0;
  std::size_t len_ = 0;  // end of the bytes checked for NUL and Ctrl-Z
  std::size_t raw_ = 0;  // end of the bytes read
  bool ended_ = false;   // the real end or a Ctrl-Z was met
  bool sizeKnown_ = false;
  std::uint64_t unread_ = 0;  // bytes left before the end, when its size is known
  int error_ = 0;
  std::string joined_;  // a line that spans two blocks, as far as it is kept
  std::uint64_t linesCut_ = 0;
  std::uint64_t lastCutLength_ = 0;
};

}  // namespace korqun
