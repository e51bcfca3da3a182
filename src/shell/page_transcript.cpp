#include "shell/page_transcript.h"

namespace korqun {

void PageTranscript::HandOver() {
  std::string& text = writer_.Text();
  if (text.empty()) return;
  add_(text);
  text.clear();
}

void PageTranscript::ClearWindow() {
  console_->ClearWindow();
  writer_.ClearWindow();
}

void PageTranscript::DrawStatusLine(const StatusLine& status) {
  console_->DrawStatusLine(status);
  writer_.DrawStatusLine(status);
}

void PageTranscript::RemoveStatusLine() {
  console_->RemoveStatusLine();
  writer_.RemoveStatusLine();
}

void PageTranscript::MoveCursor(int row, int column) {
  console_->MoveCursor(row, column);
  writer_.MoveCursor(row, column);
}

void PageTranscript::Print(std::string_view text) {
  console_->Print(text);
  writer_.Print(text);
}

void PageTranscript::PrintLine(std::string_view text) {
  console_->PrintLine(text);
  writer_.PrintLine(text);
}

std::string PageTranscript::ReadLine(std::string_view prompt) {
  writer_.Print(prompt);
  HandOver();
  std::string line;
  try {
    line = console_->ReadLine(prompt);
  } catch (const ConsoleClosed& closed) {
    if (closed.signal == 0) writer_.EndShownLine();  // as the plain back end ends
    throw;
  }
  writer_.PrintLine(line);
  return line;
}

void PageTranscript::WaitForKey() {
  HandOver();
  console_->WaitForKey();
}

}  // namespace korqun
