/*
 * Builds the UTF-8 form by joining the glyphs that GlyphStream decodes, while the bytes form skips
 * that decoding.
 */
#include "console/text/visible_text.h"

#include "console/text/glyphs.h"

namespace korqun {

std::size_t AppendVisibleUtf8(std::string& out, std::string_view text) {
  std::size_t columns = 0;
  GlyphStream glyphs(text);
  for (Glyph glyph; glyphs.Next(glyph);) {
    out += glyph.text;
    // A tab counts as one column whatever width its glyph carries, so "a\tb" gives 3.
    columns += static_cast<std::size_t>(glyph.text == "\t" ? 1 : glyph.width);
  }
  return columns;
}

std::string VisibleUtf8(std::string_view text) {
  std::string visible;
  AppendVisibleUtf8(visible, text);
  return visible;
}

std::string VisibleText(std::string_view text, bool terminal) {
  if (terminal) return VisibleUtf8(text);
  std::string visible;
  AppendVisibleBytes(visible, text);
  return visible;
}

}  // namespace korqun
