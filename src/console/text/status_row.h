// Row 1 of the screen, the status line, laid out from the StatusLine the core
// composes: the one layout every back end shows. The title goes from column
// 2, the score part as far from the right edge as on the 80-column line; what
// a row cannot hold is cut off, and where the two meet the score part is put
// over the title. The terminal's screen lays the row out at its width, the
// terminal's plain lines at theirs, the web page and the plain lines at 80
// columns.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/text/cell.h"
#include "console/text/glyphs.h"

namespace korqun {

// Row 1 laid out for a width, in glyphs (glyphs.h): tabs go on to the next
// multiple of eight, marks join the glyph before them, half a wide glyph is
// never shown. Narrower than 80 columns the title is cut before the score
// part; at 80 or more the part of a title that does not fit on the row is
// handed back, to run on below as on the classic screen.
struct StatusLayout {
  std::vector<Cell> row;  // all in the status style
  std::vector<Glyph> runOn;
};
StatusLayout LayOutStatusLine(const StatusLine& status, int width);

// Row 1 of the 80-column screen as one text, the glyphs of its cells,
// trailing blanks included: for a back end that shows it whole (the web
// page's status bar).
std::string StatusRowText(const StatusLine& status);

// Row 1 of the 80-column screen as the plain lines show it: one column for
// each byte of the bytes form of visible_text.h (a tab too), trailing blanks
// dropped.
std::string PlainStatusRow(const StatusLine& status);

// The status line as one line of words, for a screen reader:
// "The Headland, score 0 of 50" (the score and the maximum as the score part
// gives them, without its blanks); just the score without a title. The
// title's bytes are as the game gave them.
std::string SpokenStatusLine(const StatusLine& status);

}  // namespace korqun
