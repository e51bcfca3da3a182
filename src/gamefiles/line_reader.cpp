#include "gamefiles/line_reader.h"

#include <algorithm>
#include <cstring>

namespace korqun {

LineReader::LineReader(FileSystem& files, int handle)
    : files_(files), handle_(handle), buffer_(new char[kBlock]) {
  sizeKnown_ = files_.SizeAtOpen(handle_, unread_);
  ended_ = sizeKnown_ && unread_ == 0;
}

bool LineReader::Fill() {
  while (pos_ >= len_) {
    if (len_ < raw_) {
      CheckNextChunk();
      continue;
    }
    if (ended_ || error_ != 0) return false;
    std::size_t got = 0;
    error_ = files_.Read(handle_, buffer_.get(), kBlock, got);
    if (error_ != 0 || got == 0) {
      ended_ = true;
      return false;
    }
    pos_ = len_ = 0;
    raw_ = got;
    if (sizeKnown_) {
      // All of it is here: the read that would only report the end is spared.
      unread_ -= std::min<std::uint64_t>(unread_, got);
      if (unread_ == 0) ended_ = true;
    }
  }
  return true;
}

void LineReader::CheckNextChunk() {
  char* block = buffer_.get();
  std::size_t end = std::min(raw_, len_ + kChunk);
  if (std::memchr(block + len_, 26, end - len_) == nullptr &&
      std::memchr(block + len_, '\0', end - len_) == nullptr) {
    len_ = end;
    return;
  }
  // Rare: the rest of the block is settled at once.
  if (auto* stop = static_cast<char*>(std::memchr(block + len_, 26, raw_ - len_))) {
    raw_ = static_cast<std::size_t>(stop - block);
    ended_ = true;
  }
  raw_ = static_cast<std::size_t>(std::remove(block + len_, block + raw_, '\0') - block);
  len_ = raw_;
}

// The general case: a line that reaches the end of the block, or that holds
// an LF followed by a CR.
bool LineReader::NextLineAcrossBlocks(std::string_view& line) {
  if (!Fill()) return false;
  joined_.clear();
  bool spans = false;  // part of the line is already in joined_
  for (;;) {
    const char* block = buffer_.get();
    std::size_t from = pos_;
    std::size_t scan = pos_;
    for (;;) {
      const void* found = std::memchr(block + scan, '\r', len_ - scan);
      if (found == nullptr) break;
      std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - block);
      bool afterLf =
          cr > from ? block[cr - 1] == '\n' : (spans && !joined_.empty() && joined_.back() == '\n');
      if (!afterLf) {
        pos_ = cr + 1;
        if (spans) {
          joined_.append(block + from, cr - from);
          line = joined_;
        } else {
          line = std::string_view(block + from, cr - from);
        }
        // The LF of a CR LF pair may begin the next block: peek without
        // invalidating a view into this one.
        if (pos_ < len_) {
          if (block[pos_] == '\n') ++pos_;
        } else {
          if (!spans) {
            joined_.assign(line);
            line = joined_;
          }
          if (Fill() && buffer_[pos_] == '\n') ++pos_;
        }
        return true;
      }
      scan = cr + 1;
    }
    joined_.append(block + from, len_ - from);
    spans = true;
    pos_ = len_;
    if (!Fill()) {
      line = joined_;  // the last line, without a line end
      return true;
    }
  }
}

int LineReader::Rewind() {
  pos_ = len_ = raw_ = 0;
  ended_ = false;
  sizeKnown_ = false;  // the file may have changed since it was opened
  error_ = files_.Rewind(handle_);
  if (error_ != 0) ended_ = true;
  return error_;
}

}  // namespace korqun
