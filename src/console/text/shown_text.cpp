/*
 * Quotes bytes in two steps: control bytes take caret form first, then, for a terminal, the result
 * passes through the glyph decoder, so the output is valid UTF-8.
 */
#include "console/text/shown_text.h"

#include "console/text/glyphs.h"
#include "console/text/visible_text.h"

namespace korqun {

std::string Utf8ShownText(std::string_view text) {
  std::string visible;
  AppendVisibleBytes(visible, text);
  std::string shown;
  GlyphStream glyphs(visible);
  for (Glyph glyph; glyphs.Next(glyph);) shown += glyph.text;
  return shown;
}

std::string ShownText(std::string_view text, bool terminal) {
  if (terminal) return Utf8ShownText(text);
  std::string visible;
  AppendVisibleBytes(visible, text);
  return visible;
}

}  // namespace korqun
