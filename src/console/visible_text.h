// How bytes that would act on a terminal are shown instead: C0 control bytes
// (other than tab) and DEL in caret notation (ESC is ^[, DEL is ^?), the way
// cat -v shows them. (terminal_text.h adds the M- forms of the C1 code
// points.) Nothing a game file holds can move the cursor or change colours.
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
