// The one contract between the interpreter core and the screen and keyboard.
// The core decides what is shown and when input is awaited; a back end decides
// how bytes become glyphs. Text is bytes: a back end shows every byte in a
// harmless, visible form, but the core's texts are never changed by it.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

enum class Colour : int { kBlack = 0, kLightGrey = 7 };

// Thrown by any console operation once the console can no longer be used:
// the end of the input, a hang-up, or an interrupt or termination request.
// The program then ends normally (exit status 0).
struct ConsoleClosed {};

class Console {
 public:
  virtual ~Console() = default;

  // Clears the print window and puts the cursor at its top left.
  virtual void ClearWindow() = 0;
  // Confines printing and scrolling to rows top..bottom (1-based, inclusive)
  // and puts the cursor at row top, column 1.
  virtual void SetWindow(int top, int bottom) = 0;
  virtual void SetColours(Colour foreground, Colour background) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  virtual int CursorRow() const = 0;

  // Prints text at the cursor; PrintLine adds a line end.
  virtual void Print(std::string_view text) = 0;
  virtual void PrintLine(std::string_view text) = 0;

  // Prints the prompt, reads one edited line, echoes it and a line end, and
  // returns the line without its line end.
  virtual std::string ReadLine(std::string_view prompt) = 0;
  // Waits for one key and takes it; nothing is shown.
  virtual void WaitForKey() = 0;
};

}  // namespace korqun
