// The one contract between the interpreter core and the screen and keyboard.
// The core decides what is shown and when input is awaited; a back end decides
// how bytes become glyphs and how the screen is laid out at its size.
//
// The screen: an optional status line on row 1 and a print window beneath
// it, down to the last row, where text is printed and scrolls. Without a
// status line (at start-up, and after RemoveStatusLine) the print window is
// the whole screen. A back end may be of any size: the core composes the
// status line for kScreenColumns (StatusLine) and the back end lays it out
// for its width; rows are the back end's own (the core only hands the row
// CursorRow gives back to MoveCursor). Rows and columns count from 1; the
// plain lines count as a kScreenColumns x kScreenRows screen.
//
// Text is bytes: a back end shows every byte in a harmless, visible form
// (console/text/visible_text.h), but the core's texts are never changed by
// it. Where a line runs past the right edge is the back end's choice (the
// terminal wraps between words); it changes what is shown, never what the
// core gets back. So is waiting, inside any operation, for a key of the back
// end's own before text would leave the screen unread (the terminal's
// [MORE]): that key never reaches the core.
//
// The four back ends, in a folder for each medium under console/ (the
// transcript beside the plain lines), built on the pieces of console/text
// that they share (the visible form, the key decoder, the line editor, the
// status-row layout, the cursor counter):
//   - the terminal (terminal/terminal_console.h): the full screen at the
//     terminal's size, or plain lines on a terminal too small for it; and
//     its lines for a screen reader (terminal/screen_reader_console.h);
//   - the plain lines (plain/plain_console.h), for pipes, scripts and screen
//     readers: their text is the transcript the tests compare;
//   - the transcript (plain/transcript_console.h), which passes every
//     operation on to the terminal or the plain lines and writes the plain
//     lines' text to a file;
//   - the web page (web/web_console.h), in the browser build.
// shell/console_factory.h chooses the terminal or the plain lines at
// start-up. The reads and writes of those two and of the transcript heed the
// stop signals (stop_signals.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korqun {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// The longest line ReadLine hands back: the rest of a longer typed line is
// passed over. As long as the longest line read from a file.
inline constexpr std::size_t kLongestTypedLine = 32767;

// What the status line says, as the core composes it for an 80-column line:
// the title shown from column 2, and the score part ("|", the score, "/", the
// maximum, " ") starting at scoreColumn. A back end of another width keeps the
// score part as far from its right edge as it is on the 80-column line; one
// narrower than 80 columns cuts the title to what fits before the score part.
// On an 80-column line a title that reaches the score part is overwritten by
// it.
struct StatusLine {
  std::string_view title;
  std::string_view scorePart;
  int scoreColumn = 1;
};

// Thrown by any console operation once the console can no longer be used:
// the end of the input, a hang-up, or an interrupt, termination or hang-up
// signal. `signal` is that signal's number, 0 for an end of the input.
struct ConsoleClosed {
  int signal = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Clears the print window and puts the cursor at its top left.
  virtual void ClearWindow() = 0;
  // Draws the status line on row 1 in inverse video (drawn anew: nothing of
  // an earlier one stays); the print window is then the rows below it. The
  // cursor stays where it was, unless it was on row 1: then it goes to row 2,
  // column 1.
  virtual void DrawStatusLine(const StatusLine& status) = 0;
  // Takes the status line away: row 1 is blank and belongs to the print
  // window again. Does nothing when there is no status line.
  virtual void RemoveStatusLine() = 0;

  // Moves the cursor inside the print window (clamped to it).
  virtual void MoveCursor(int row, int column) = 0;
  // The cursor's row: MoveCursor(CursorRow(), 1) puts it back at the start of
  // its row, whatever has been drawn in between.
  virtual int CursorRow() const = 0;

  // Prints text at the cursor; PrintLine adds a line end.
  virtual void Print(std::string_view text) = 0;
  virtual void PrintLine(std::string_view text) = 0;

  // Prints the prompt, reads one edited line, echoes it and a line end, and
  // returns the line without its line end, at most kLongestTypedLine bytes.
  virtual std::string ReadLine(std::string_view prompt) = 0;
  // Waits for one key and takes it; nothing is shown.
  virtual void WaitForKey() = 0;
};

}  // namespace korqun
