#include "shell/page_transcript.h"

namespace korqun {

void PageTranscript::HandOver() {
  std::string& text = writer_.Text();
  if (text.empty()) return;
  add_(text);
  text.clear();
}

void PageTranscript::ClearWindow() {
  Wrapped().ClearWindow();
  writer_.ClearWindow();
}

void PageTranscript::DrawStatusLine(const StatusLine& status) {
  Wrapped().DrawStatusLine(status);
  writer_.DrawStatusLine(status);
}

void PageTranscript::RemoveStatusLine() {
  Wrapped().RemoveStatusLine();
  writer_.RemoveStatusLine();
}

void PageTranscript::MoveCursor(int row, int column) {
  Wrapped().MoveCursor(row, column);
  writer_.MoveCursor(row, column);
}

void PageTranscript::Print(std::string_view text) {
  Wrapped().Print(text);
  writer_.Print(text);
}

void PageTranscript::PrintLine(std::string_view text) {
  Wrapped().PrintLine(text);
  writer_.PrintLine(text);
}

std::string PageTranscript::ReadLine(std::string_view prompt) {
  writer_.Print(prompt);
  HandOver();
  std::string line;
  try {
    line = Wrapped().ReadLine(prompt);
  } catch (const ConsoleClosed& closed) {
    if (closed.signal == 0) writer_.EndShownLine();  // as the plain back end ends
    throw;
  }
  writer_.PrintLine(line);
  return line;
}

void PageTranscript::WaitForKey() {
  HandOver();
  Wrapped().WaitForKey();
}

}  // namespace korqun
