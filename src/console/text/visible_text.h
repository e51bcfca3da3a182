// The byte rule every back end follows: C0 control bytes (other than tab)
// and DEL are shown in caret notation (ESC is ^[, DEL is ^?), the way cat -v
// shows them, so nothing a game file holds can move a cursor or change
// colours. Bytes of 128 and above pass unchanged; this is all the plain
// lines do to a text. How a terminal turns the bytes into glyphs and columns
// (UTF-8 or code page 437, the M- forms of the C1 code points, widths) is
// terminal_text.h, built on this.
#pragma once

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

// Appends text with every C0 control byte and DEL in caret form; bytes of
// 128 and above pass unchanged.
inline void AppendVisibleBytes(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // most texts hold no control byte at all
  while (plain < text.size() && !IsControlByte(static_cast<unsigned char>(text[plain]))) ++plain;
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

}  // namespace korqun
