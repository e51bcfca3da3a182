// The visible form of a text: how every back end and every program that
// quotes a game's bytes shows them, so that nothing a game file holds can
// move a cursor or change colours. C0 control bytes (other than tab) and DEL
// are shown in caret notation (ESC is ^[, DEL is ^?), the way cat -v shows
// them. It has two forms:
//   - the bytes form, the plain lines': bytes of 128 and above pass unchanged;
//   - the UTF-8 form, a terminal's and the web page's: the glyphs of
//     glyphs.h, always valid UTF-8 (a text that is not UTF-8 shows its high
//     bytes as code page 437), C1 code points in M- forms; a tab stays a tab.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korqun {

inline bool IsControlByte(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Appends the caret form of one C0 control byte or DEL.
inline void AppendCaretForm(std::string& out, unsigned char byte) {
  out += '^';
  out += byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
}

// The length of the stretch at text's start that holds no control byte.
// Most texts hold none at all: they are looked at eight bytes at a time, a
// word that may hold one (or a tab) then byte by byte.
inline std::size_t PlainStretch(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t del = word ^ (0x7F * kOnes);
    // A high bit set where a byte is below 0x20 or DEL (or after one).
    if ((((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kHigh) break;
  }
  while (i < text.size() && !IsControlByte(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// Appends the bytes form of text.
inline void AppendVisibleBytes(std::string& out, std::string_view text) {
  const std::size_t plain = PlainStretch(text);
  out.append(text.substr(0, plain));
  for (char c : text.substr(plain)) {
    auto byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte)) {
      AppendCaretForm(out, byte);
    } else {
      out += c;
    }
  }
}

// Appends the UTF-8 form of text and returns the columns it takes on one
// row, a tab counting as one.
std::size_t AppendVisibleUtf8(std::string& out, std::string_view text);

// The UTF-8 form of text, for formats that need UTF-8 (JSON, DOT).
std::string VisibleUtf8(std::string_view text);

// For the programs that quote a game's bytes in their own output (korqun's
// error lines, the checker, korqun-test): the UTF-8 form when the output is a
// terminal, which may act on 8-bit bytes, else the bytes form.
std::string VisibleText(std::string_view text, bool terminal);

}  // namespace korqun
