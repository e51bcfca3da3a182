// Turns the bytes a terminal sends into keys. An escape sequence is one key
// however many bytes it has; a sequence cut short is completed by the bytes
// that follow within a short time, or else taken as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korqun {

enum class KeyKind {
  kText,     // printable bytes to insert: one ASCII byte, one UTF-8 sequence or one stray byte
  kControl,  // a control byte other than those named below; `control` holds it
  kEnter,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,  // also with Shift or another modifier
  kPageDown,
  kEscape,
  kPasteStart,  // the marks a terminal puts around a paste in bracketed paste mode
  kPasteEnd,
  kOther,  // any other escape sequence (function keys, Insert, Alt+key, ...)
};

struct Key {
  KeyKind kind = KeyKind::kOther;
  std::string text;
  char control = 0;

  bool operator==(const Key&) const = default;
};

// Decodes the key at the start of bytes (not empty) and returns the number of
// bytes it takes. Returns 0 when the bytes could be the start of a longer key
// and more may still come; with moreMayCome false it always takes a key.
std::size_t DecodeKey(std::string_view bytes, bool moreMayCome, Key& key);

}  // namespace korqun
