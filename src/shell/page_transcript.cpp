/*
 * Passes the gathered transcript text on and then empties it, so that no piece is handed over
 * twice.
 */
#include "shell/page_transcript.h"

namespace korqun {

void PageTranscript::HandOver() {
  std::string& text = Text();
  if (text.empty()) return;
  add_(text);
  text.clear();
}

}  // namespace korqun
