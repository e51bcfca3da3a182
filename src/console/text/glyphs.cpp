/*
 * Turns bytes into printable glyphs with their column widths. GlyphStream settles once, for the
 * whole text, whether it is UTF-8 or code page 437. Next hands out queued glyphs and calls Fill
 * when the queue is empty; Fill takes the character at at_, queues its glyphs and moves at_ past
 * it. VisibleGlyphs drains such a stream into a vector. The stream holds only a view, so the text
 * must outlive it.
 */
#include "console/text/glyphs.h"

#include <locale.h>
#include <wchar.h>

#include <array>

#include "console/text/visible_text.h"

namespace korqun {
namespace {

constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char32_t kReplacement = 0xFFFD;

// Format characters that reorder or hide text on terminals that honour them.
bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Used only when the C.UTF-8 locale is missing: the main wide ranges.
int FallbackWidth(char32_t c) {
  // There is no zero width here: without the locale a combining mark takes a column of its own.
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

// The widths come from the C.UTF-8 locale, used on this thread only so that
// the rest of the program keeps the C locale.
locale_t Utf8Locale() {
  // Made once, on first use. A failure is kept too, as a null locale, and CodePointWidth then
  // turns to FallbackWidth.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

// Writes codePoint only on success; on 0 it keeps whatever the caller had in it.
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
  if (text.empty()) return 0;
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
    // up would pass U+10FFFF.
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    // For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    value = (value << 6) | (byte & 0x3F);
  }
  // E0 80 AF comes to 0x2F, below the three-byte minimum of 0x800, and ED A0 80 to the surrogate
  // 0xD800; both are refused.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    char32_t codePoint;
    std::size_t length = DecodeUtf8(text, codePoint);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// Does not check its input: surrogates and values past U+10FFFF must be kept out by the caller.
// U+0398 becomes CE 98.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t Cp437CodePoint(unsigned char byte) {
  return byte < 0x80 ? byte : static_cast<char32_t>(kCp437High[byte - 0x80]);
}

int CodePointWidth(char32_t c) {
  // Controls and bidi characters are turned away before the locale is asked, so the answer for
  // them does not depend on the system.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || IsBidiControl(c)) return -1;
  if (c < 0x7F) return 1;
  locale_t locale = Utf8Locale();
  if (locale == static_cast<locale_t>(0)) return FallbackWidth(c);
  // The calling thread's own locale must be put back before returning, or its later character
  // handling would change.
  locale_t previous = uselocale(locale);
  int width = wcwidth(static_cast<wchar_t>(c));
  uselocale(previous);
  // A -1 from wcwidth passes through and tells Fill to show the replacement character.
  return width > 2 ? 2 : width;
}

// Reads the whole text once up front, since a single bad byte at the end changes how the first one
// is shown.
GlyphStream::GlyphStream(std::string_view text) : text_(text), utf8_(IsValidUtf8(text)) {}

bool GlyphStream::Next(Glyph& glyph) {
  if (queued_ == 0 && !Fill()) return false;
  glyph = std::move(queue_[queueAt_++]);
  --queued_;
  return true;
}

// The glyphs of the next character of the text (a caret form has several).
bool GlyphStream::Fill() {
  if (at_ >= text_.size()) return false;
  queueAt_ = 0;
  queued_ = 0;
  auto push = [this](std::string text, int width) {
    // at_ has not moved yet, so the glyphs of one character share the offset of its first byte.
    queue_[queued_++] = Glyph{std::move(text), width, at_};
  };
  auto pushCodePoint = [&push](char32_t codePoint, int width) {
    std::string text;
    AppendUtf8(text, codePoint);
    push(std::move(text), width);
  };
  auto pushCaret = [&push](std::string_view prefix, unsigned char byte) {
    std::string form(prefix);
    AppendCaretForm(form, byte);
    for (char c : form) push(std::string(1, c), 1);
  };
  auto byte = static_cast<unsigned char>(text_[at_]);
  std::size_t length = 1;
  if (byte == '\t') {
    // A tab's width depends on the column it starts in, which is not known here. Readers must look
    // for "\t" before they treat width 0 as a joining mark.
    push("\t", 0);
  } else if (IsControlByte(byte)) {
    pushCaret("", byte);
  } else if (byte < 0x80) {
    push(std::string(1, static_cast<char>(byte)), 1);
  } else if (!utf8_) {
    pushCodePoint(Cp437CodePoint(byte), 1);
  } else {
    char32_t codePoint = 0;
    // Cannot return 0, because the constructor checked the whole text and at_ moves by whole
    // characters; a 0 would leave the stream standing still.
    length = DecodeUtf8(text_.substr(at_), codePoint);
    if (codePoint < 0xA0) {
      // U+009B becomes 0x1B and so M-^[, four glyphs, which fills queue_.
      pushCaret("M-", static_cast<unsigned char>(codePoint - 0x80));
    } else {
      int width = CodePointWidth(codePoint);
      pushCodePoint(width < 0 ? kReplacement : codePoint, width < 0 ? 1 : width);
    }
  }
  at_ += length;
  return true;
}

std::vector<Glyph> VisibleGlyphs(std::string_view text) {
  std::vector<Glyph> glyphs;
  // Only a first guess: a control byte gives more than one glyph, and the vector then grows.
  glyphs.reserve(text.size());
  GlyphStream stream(text);
  for (Glyph glyph; stream.Next(glyph);) glyphs.push_back(std::move(glyph));
  return glyphs;
}

}  // namespace korqun
