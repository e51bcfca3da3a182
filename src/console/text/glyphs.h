// How the bytes of one text become glyphs on a terminal, each with the
// columns it takes: the UTF-8 form of visible_text.h, glyph by glyph. A text
// that is valid UTF-8 is shown as UTF-8; any other text shows each byte above
// 127 as its code page 437 glyph. Control bytes and DEL take the caret forms
// of visible_text.h, C1 code points the M- forms, so that nothing reaching
// the terminal can act on it. The terminal back end lays its screen out with
// them, the web back end and the status row too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korqun {

struct Glyph {
  std::string text;        // UTF-8 of one printable character, or "\t" for a tab
  int width = 1;           // columns: 0 joins the glyph before, 1, or 2 (wide)
  std::size_t source = 0;  // offset in the text of the byte it was made from
};

// Length of the well-formed UTF-8 sequence at the start of text (no overlong
// forms, no surrogates, at most U+10FFFF), or 0.
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint);
bool IsValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

char32_t Cp437CodePoint(unsigned char byte);

// Columns a printable code point takes: 0, 1 or 2; -1 when it has no glyph.
int CodePointWidth(char32_t codePoint);

// The glyphs of a text one at a time, holding no more than one character's:
// for texts of any length.
class GlyphStream {
 public:
  explicit GlyphStream(std::string_view text);
  // The next glyph; false at the end of the text.
  bool Next(Glyph& glyph);

 private:
  bool Fill();

  std::string_view text_;
  bool utf8_;
  std::size_t at_ = 0;
  Glyph queue_[4];  // the rest of a character's glyphs ("M-^X" has four)
  std::size_t queueAt_ = 0;
  std::size_t queued_ = 0;
};

// All the glyphs of a text at once.
std::vector<Glyph> VisibleGlyphs(std::string_view text);

}  // namespace korqun
