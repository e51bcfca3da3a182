#include "files/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korqun {
namespace {

// Where the first NUL or Ctrl-Z of [from, end) stands; `end` when none. One
// pass finds either: a NUL put at `end` for the time being stops it there.
std::size_t FirstDroppedOrEnd(char* bytes, std::size_t from, std::size_t end) {
  const char kept = bytes[end];
  bytes[end] = '\0';
  const char* stop = strchrnul(bytes + from, 26);
  bytes[end] = kept;
  return static_cast<std::size_t>(stop - bytes);
}

}  // namespace

LineReader::LineReader(FileSystem& files, int handle) : files_(files), handle_(handle) {
  sizeKnown_ = files_.SizeAtOpen(handle_, unread_);
  ended_ = sizeKnown_ && unread_ == 0;
}

bool LineReader::Fill() {
  while (pos_ >= len_) {
    if (len_ < raw_) {
      CheckNextChunk();
      continue;
    }
    if (!ReadBlock()) return false;
  }
  return true;
}

bool LineReader::ReadBlock() {
  if (ended_ || error_ != 0) return false;
  // An empty file, its size known at the open, never needs the buffer.
  if (!buffer_) buffer_.reset(new char[kBlock + 1]);
  std::size_t got = 0;
  error_ = files_.ReadAt(handle_, offset_, buffer_.get(), kBlock, got);
  if (error_ != 0 || got == 0) {
    ended_ = true;
    return false;
  }
  offset_ += got;
  pos_ = len_ = 0;
  raw_ = got;
  chunk_ = kChunk;
  if (sizeKnown_) {
    // All of it is here: the read that would only report the end is spared.
    unread_ -= std::min<std::uint64_t>(unread_, got);
    if (unread_ == 0) ended_ = true;
  }
  return true;
}

void LineReader::CheckNextChunk() {
  const std::size_t end = std::min(raw_, len_ + chunk_);
  chunk_ = std::min(kChunk, 2 * chunk_);
  if (FirstDroppedOrEnd(buffer_.get(), len_, end) == end) {
    len_ = end;
    return;
  }
  SettleRest();  // rare
}

void LineReader::SettleRest() {
  char* block = buffer_.get();
  if (auto* stop = static_cast<char*>(std::memchr(block + len_, 26, raw_ - len_))) {
    raw_ = static_cast<std::size_t>(stop - block);
    ended_ = true;
  }
  raw_ = static_cast<std::size_t>(std::remove(block + len_, block + raw_, '\0') - block);
  len_ = raw_;
}

// The general case: a line that reaches the end of the block, or that holds
// an LF followed by a CR. Of a line that spans blocks, joined_ keeps no more
// than would be handed back; the rest is only counted.
bool LineReader::NextLineAcrossBlocks(std::string_view& line) {
  if (!Fill()) return false;
  joined_.clear();
  bool spans = false;        // part of the line is behind, in joined_ as far as kept
  char last = 0;             // the line's last byte so far, once it spans
  std::uint64_t length = 0;  // the bytes of the line behind
  auto keep = [&](const char* bytes, std::size_t count) {
    if (count == 0) return;
    const std::size_t room = kLongestLine - std::min(joined_.size(), kLongestLine);
    joined_.append(bytes, std::min(count, room));
    length += count;
    last = bytes[count - 1];
  };
  for (;;) {
    const char* block = buffer_.get();
    std::size_t from = pos_;
    std::size_t scan = pos_;
    for (;;) {
      const void* found = std::memchr(block + scan, '\r', len_ - scan);
      if (found == nullptr) break;
      std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - block);
      bool afterLf = cr > from ? block[cr - 1] == '\n' : (spans && last == '\n');
      if (!afterLf) {
        pos_ = cr + 1;
        if (spans) {
          keep(block + from, cr - from);
          line = joined_;
        } else {
          line = std::string_view(block + from, cr - from);
          length = line.size();
        }
        // The LF of a CR LF pair may begin the next block: peek without
        // invalidating a view into this one.
        if (pos_ < len_) {
          if (block[pos_] == '\n') ++pos_;
        } else {
          if (!spans) {
            joined_.assign(line.substr(0, kLongestLine));
            line = joined_;
          }
          if (Fill() && buffer_[pos_] == '\n') ++pos_;
        }
        if (length > kLongestLine) line = Cut(line, length);
        return true;
      }
      scan = cr + 1;
    }
    keep(block + from, len_ - from);
    spans = true;
    pos_ = len_;
    if (!Fill()) {
      line = joined_;  // the last line, without a line end
      if (length > kLongestLine) line = Cut(line, length);
      return true;
    }
  }
}

// Whether a line starts at `at`, a byte of the checked block at or after
// pos_, which is a line start. Only the run of CR and LF bytes right before
// `at` can tell: it is read forward by the line rules from where it begins.
bool LineReader::LineStartsAt(std::size_t at) const {
  const char* block = buffer_.get();
  std::size_t run = at;
  while (run > pos_ && (block[run - 1] == '\r' || block[run - 1] == '\n')) --run;
  bool start = run == pos_;  // otherwise the run follows a byte of some line
  bool afterLf = false;
  std::size_t i = run;
  while (i < at) {
    if (block[i] == '\r' && (start || !afterLf)) {
      ++i;
      if (block[i] == '\n') ++i;  // i <= at: the byte there is known
      start = true;
      afterLf = false;
    } else {
      start = false;
      afterLf = block[i] == '\n';
      ++i;
    }
  }
  return i == at && start;
}

// Whether the CR at `cr` (at or after pos_) ends a line: it does unless it
// follows an LF of its own line.
bool LineReader::IsLineEnd(std::size_t cr) const {
  return cr == pos_ || buffer_[cr - 1] != '\n' || LineStartsAt(cr);
}

namespace {

// The places of a pass for a wanted line of n bytes: i where a line equal to
// it may begin, its first byte there and its last at i + n - 1.
struct Places {
  const char* bytes;
  std::size_t n;
  char front;
  char back;

  bool At(std::size_t i) const { return bytes[i] == front && bytes[i + n - 1] == back; }
  // The first place in [i, last), or `last`, one at a time.
  std::size_t OneByOne(std::size_t i, std::size_t last) const {
    while (i < last && !At(i)) ++i;
    return i;
  }
};

#if defined(__SSE2__)
// 16 places at a time in SSE2, which every x86-64 processor has: one mask
// of the places that are one.
std::size_t NextPlace(const Places& p, std::size_t i, std::size_t last) {
  const __m128i front = _mm_set1_epi8(p.front);
  const __m128i back = _mm_set1_epi8(p.back);
  auto load = [&p](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.bytes + at));
  };
  for (; i + 16 <= last; i += 16) {
    const __m128i places =
        _mm_and_si128(_mm_cmpeq_epi8(load(i), front), _mm_cmpeq_epi8(load(i + p.n - 1), back));
    if (const int mask = _mm_movemask_epi8(places)) {
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
  }
  return p.OneByOne(i, last);
}
#else
// Elsewhere 16 places at a time in the compiler's vectors, each stretch
// that holds a place then one by one.
std::size_t NextPlace(const Places& p, std::size_t i, std::size_t last) {
  using Bytes = char __attribute__((vector_size(16)));
  for (; i + sizeof(Bytes) <= last; i += sizeof(Bytes)) {
    Bytes first;
    Bytes end;
    std::memcpy(&first, p.bytes + i, sizeof(Bytes));
    std::memcpy(&end, p.bytes + i + p.n - 1, sizeof(Bytes));
    const auto places = (first == p.front) & (end == p.back);
    std::uint64_t words[2];
    std::memcpy(words, &places, sizeof(Bytes));
    if ((words[0] | words[1]) != 0) return p.OneByOne(i, last);
  }
  return p.OneByOne(i, last);
}
#endif

}  // namespace

bool LineReader::SkipToLine(std::string_view wanted) {
  std::string_view line;
  // A wanted line that a cut could make, that no line read can equal, or
  // that the line rules would change is looked for line by line.
  auto ruled = [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == 26; };
  if (wanted.empty() || wanted.size() >= kLongestLine ||
      std::any_of(wanted.begin(), wanted.end(), ruled)) {
    while (NextLine(line)) {
      if (line == wanted) return true;
    }
    return false;
  }
  const std::size_t n = wanted.size();
  for (;;) {
    if (pos_ >= raw_ && !ReadBlock()) return false;
    char* block = buffer_.get();
    const Places places{block, n, wanted.front(), wanted.back()};
    // A line that equals `wanted` and whose CR lies in the block. Its places
    // are looked for in one pass over the bytes read, a chunk at a time;
    // NUL and Ctrl-Z bytes then only before a place that holds the line, or
    // in a chunk with none, while its bytes are at hand. Where one stands,
    // the rest of the block is settled at once and the places whose line
    // held it are looked at again (a place passed before it, whose line lay
    // wholly before it, stays passed).
    for (std::size_t at = pos_;;) {
      const std::size_t last = raw_ > at + n ? raw_ - n : at;  // the places' end
      const std::size_t stretch = std::min(last, std::max(at, len_) + kChunk);
      at = NextPlace(places, at, stretch);
      const bool holds =
          at < stretch && block[at + n] == '\r' && std::memcmp(block + at, wanted.data(), n) == 0;
      // Checked as far as NextLine looks: the line's CR and the byte after it.
      const std::size_t end = holds ? std::min(raw_, at + n + 2) : at == last ? raw_ : stretch;
      if (len_ < end && (holds || at == stretch)) {
        const std::size_t stop = FirstDroppedOrEnd(block, len_, end);
        if (stop < end) {
          SettleRest();
          at = std::max(pos_, std::min(at, stop > n ? stop - n : 0));
          continue;
        }
        len_ = end;
      }
      if (at == last) break;
      if (at == stretch) continue;
      if (holds && LineStartsAt(at)) {
        pos_ = at;
        chunk_ = kFirstChunk;   // a block's few lines are read next
        return NextLine(line);  // takes the line and its line end
      }
      ++at;
    }
    if (pos_ >= len_) continue;
    // Passes the whole lines; the line that runs beyond the block is read as
    // such. A CR as the last byte is left to it: its LF may follow.
    std::size_t next = pos_;
    for (std::size_t cr = len_ - 1; cr > pos_;) {
      const void* found = memrchr(block + pos_, '\r', cr - pos_);
      if (found == nullptr) break;
      cr = static_cast<std::size_t>(static_cast<const char*>(found) - block);
      if (IsLineEnd(cr)) {
        next = cr + 1 + (block[cr + 1] == '\n' ? 1 : 0);
        break;
      }
    }
    pos_ = next;
    if (!NextLine(line)) return false;
    if (line == wanted) return true;
  }
}

void LineReader::Rewind() {
  pos_ = len_ = raw_ = 0;
  offset_ = 0;
  ended_ = false;
  error_ = 0;
  sizeKnown_ = false;  // the file may have changed since it was opened
}

int LineReader::ReadRaw(std::string& bytes, std::size_t most) {
  const std::size_t start = bytes.size();
  if (sizeKnown_) {
    if (unread_ > most) return EFBIG;
    bytes.reserve(start + static_cast<std::size_t>(unread_));
  }
  // Each block is read into the reader's buffer, which holds nothing yet, and
  // appended: `bytes` grows only by what is read, within the room reserved
  // when the size is known. With the size known, to that size and no
  // further, so that the read that would only report the end is spared.
  while (!ended_ && error_ == 0) {
    if (bytes.size() - start > most) return EFBIG;
    if (!buffer_) buffer_.reset(new char[kBlock + 1]);
    std::size_t got = 0;
    error_ = files_.ReadAt(handle_, offset_, buffer_.get(), kBlock, got);
    bytes.append(buffer_.get(), got);
    offset_ += got;
    if (error_ != 0 || got == 0) {
      ended_ = true;
    } else if (sizeKnown_) {
      unread_ -= std::min<std::uint64_t>(unread_, got);
      ended_ = unread_ == 0;
    }
  }
  return error_;
}

}  // namespace korqun
