/*
 * Does each drawing operation on the wrapped console first and then repeats it in the writer, so
 * that both follow the same run; where text was added, Transcribed tells the derived console. The
 * two waits turn this round and report the text before they wait.
 */
#include "console/plain/transcribing_console.h"

namespace korqun {

void TranscribingConsole::ClearWindow() {
  Wrapped().ClearWindow();
  writer_.ClearWindow();
}

void TranscribingConsole::DrawStatusLine(const StatusLine& status) {
  Wrapped().DrawStatusLine(status);
  writer_.DrawStatusLine(status);
  Transcribed(TextPoint::kLineEnded);
}

void TranscribingConsole::RemoveStatusLine() {
  Wrapped().RemoveStatusLine();
  writer_.RemoveStatusLine();
}

void TranscribingConsole::MoveCursor(int row, int column) {
  Wrapped().MoveCursor(row, column);
  writer_.MoveCursor(row, column);
}

void TranscribingConsole::Print(std::string_view text) {
  Wrapped().Print(text);
  writer_.Print(text);
  Transcribed(TextPoint::kPrinted);
}

void TranscribingConsole::PrintLine(std::string_view text) {
  Wrapped().PrintLine(text);
  writer_.PrintLine(text);
  Transcribed(TextPoint::kLineEnded);
}

std::string TranscribingConsole::ReadLine(std::string_view prompt) {
  writer_.Print(prompt);
  Transcribed(TextPoint::kBeforeWait);
  std::string line;
  try {
    line = Wrapped().ReadLine(prompt);
  } catch (const ConsoleClosed& closed) {
    // Transcribed is not called for this line end: it stays in Text() until the derived console
    // takes it.
    if (closed.signal == 0) writer_.EndShownLine();  // as the plain back end ends
    throw;
  }
  writer_.PrintLine(line);
  Transcribed(TextPoint::kLineEnded);
  return line;
}

void TranscribingConsole::WaitForKey() {
  Transcribed(TextPoint::kBeforeWait);
  Wrapped().WaitForKey();
}

}  // namespace korqun
