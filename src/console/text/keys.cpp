/*
 * Decodes one key from the front of a byte buffer, branching on the first byte: ESC goes to the
 * escape decoders, other control bytes are keys of their own, and the rest is text. Nothing is
 * remembered between calls, so after a return of 0 the caller must pass the same bytes again with
 * the later ones added, or set moreMayCome to false. Any other return is the number of bytes to
 * drop before the next call.
 */
#include "console/text/keys.h"

#include <algorithm>

#include "console/text/glyphs.h"

namespace korqun {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;
// Past every key number a terminal sends: a longer number stays here, so
// that reading it cannot overflow.
constexpr int kLargestKeyNumber = 1000;

Key Named(KeyKind kind) {
  return Key{kind, {}, 0};
}

KeyKind FromFinalLetter(char final) {
  switch (final) {
    case 'A':
      return KeyKind::kUp;
    case 'B':
      return KeyKind::kDown;
    case 'C':
      return KeyKind::kRight;
    case 'D':
      return KeyKind::kLeft;
    case 'H':
      return KeyKind::kHome;
    case 'F':
      return KeyKind::kEnd;
    default:
      return KeyKind::kOther;
  }
}

// ESC [ 3 ~ style keys: the first parameter names the key; modifiers
// (ESC [ 5 ; 2 ~ is Shift+PgUp) follow it.
KeyKind FromTildeNumber(std::string_view parameters) {
  int number = 0;
  for (char c : parameters) {
    // Stops at the first separator, so "5;2" gives 5; with no leading digit the number stays 0 and
    // the key is kOther.
    if (c < '0' || c > '9') break;
    number = std::min(number * 10 + (c - '0'), kLargestKeyNumber);
  }
  switch (number) {
    case 1:
    case 7:
      return KeyKind::kHome;
    case 3:
      return KeyKind::kDelete;
    case 4:
    case 8:
      return KeyKind::kEnd;
    case 5:
      return KeyKind::kPageUp;
    case 6:
      return KeyKind::kPageDown;
    case 200:
      return KeyKind::kPasteStart;
    case 201:
      return KeyKind::kPasteEnd;
    default:
      return KeyKind::kOther;
  }
}

// bytes starts with ESC [.
std::size_t DecodeCsi(std::string_view bytes, bool moreMayCome, Key& key) {
  std::size_t i = 2;
  while (i < bytes.size() && i < kLongestSequence) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      std::string_view parameters = bytes.substr(2, i - 2);
      key = Named(byte == '~' ? FromTildeNumber(parameters) : FromFinalLetter(bytes[i]));
      return i + 1;
    }
    // The offending byte is not counted: ESC [ 3 followed by a carriage return takes three bytes,
    // and the next call yields Enter.
    if (byte < 0x20 || byte > 0x3F) {  // not part of a sequence: it ends here
      key = Named(KeyKind::kOther);
      return i;
    }
    ++i;
  }
  // At the length limit the sequence is taken even if more may come, so endless parameter bytes
  // cannot hold up input.
  if (i < kLongestSequence && moreMayCome) return 0;
  key = Named(KeyKind::kOther);
  return i;
}

std::size_t DecodeEscape(std::string_view bytes, bool moreMayCome, Key& key) {
  if (bytes.size() == 1) {
    if (moreMayCome) return 0;
    key = Named(KeyKind::kEscape);
    return 1;
  }
  auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') return DecodeCsi(bytes, moreMayCome, key);
  if (second == 'O') {
    if (bytes.size() == 2) {
      if (moreMayCome) return 0;
      key = Named(KeyKind::kOther);
      return 2;
    }
    key = Named(FromFinalLetter(bytes[2]));
    return 3;
  }
  // Only the first ESC is taken, since the second may begin a sequence: ESC ESC [ A gives kEscape,
  // then kUp.
  if (second == kEsc) {
    key = Named(KeyKind::kEscape);
    return 1;
  }
  key = Named(KeyKind::kOther);  // Alt with a key
  char32_t codePoint;
  std::size_t length = DecodeUtf8(bytes.substr(1), codePoint);
  return 1 + (length == 0 ? 1 : length);
}

}  // namespace

std::size_t DecodeKey(std::string_view bytes, bool moreMayCome, Key& key) {
  auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte == kEsc) return DecodeEscape(bytes, moreMayCome, key);
  if (byte == '\r' || byte == '\n') {
    key = Named(KeyKind::kEnter);
    return 1;
  }
  if (byte == 0x7F || byte == 0x08) {
    key = Named(KeyKind::kBackspace);
    return 1;
  }
  // Must follow the Enter and Backspace tests, whose bytes are also below 0x20, apart from 0x7F.
  if (byte < 0x20) {
    key = Key{KeyKind::kControl, {}, static_cast<char>(byte)};
    return 1;
  }
  char32_t codePoint;
  std::size_t length = DecodeUtf8(bytes, codePoint);
  if (length == 0 && byte >= 0xC2 && byte <= 0xF4 && moreMayCome) {
    // Could be a sequence still arriving: wait while what came so far fits one.
    std::size_t need = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // E2 82 has two of three bytes and waits; E2 41 cannot become valid, so E2 is taken alone.
    bool prefixFits = bytes.size() < need;
    for (std::size_t i = 1; i < bytes.size() && i < need; ++i) {
      if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) prefixFits = false;
    }
    if (prefixFits) return 0;
  }
  if (length == 0) length = 1;
  key = Key{KeyKind::kText, std::string(bytes.substr(0, length)), 0};
  return length;
}

}  // namespace korqun
