// One step of what the print window shows, as the console operation that
// drew it: the form in which a kept game keeps its screen (screen_keeper.h)
// and the game at a prompt holds it (gamefiles/prompt_snapshot.h).
#pragma once

#include <string>
#include <utility>

namespace korqun {

struct ScreenStep {
  enum class Kind : char {
    kClear = 'c',
    kStatusLine = 's',    // title, scorePart, column
    kNoStatusLine = 'n',  // the status line taken away
    kPrint = 'p',         // text
    kLineEnd = 'l',
    kMoveCursor = 'm',  // rows down from the cursor's row (up when negative), column
  };
  Kind kind = Kind::kPrint;
  std::string text;       // kPrint, the title of kStatusLine
  std::string scorePart;  // kStatusLine
  int rows = 0;           // kMoveCursor
  int column = 0;         // kMoveCursor, the score column of kStatusLine

  bool operator==(const ScreenStep&) const = default;

  static ScreenStep Of(Kind kind) { return {kind, {}, {}, 0, 0}; }
  static ScreenStep Printed(std::string text) { return {Kind::kPrint, std::move(text), {}, 0, 0}; }
  static ScreenStep Status(std::string title, std::string scorePart, int column) {
    return {Kind::kStatusLine, std::move(title), std::move(scorePart), 0, column};
  }
  static ScreenStep Move(int rows, int column) { return {Kind::kMoveCursor, {}, {}, rows, column}; }
};

}  // namespace korqun
