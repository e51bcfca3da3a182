// A console that hands every call on to another, so that a test's console
// overrides only the calls it watches.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace korqun {

class ForwardingConsole : public Console {
 public:
  explicit ForwardingConsole(Console& console) : console_(console) {}
  void ClearWindow() override { console_.ClearWindow(); }
  void DrawStatusLine(const StatusLine& status) override { console_.DrawStatusLine(status); }
  void RemoveStatusLine() override { console_.RemoveStatusLine(); }
  void MoveCursor(int row, int column) override { console_.MoveCursor(row, column); }
  int CursorRow() const override { return console_.CursorRow(); }
  void Print(std::string_view text) override { console_.Print(text); }
  void PrintLine(std::string_view text) override { console_.PrintLine(text); }
  std::string ReadLine(std::string_view prompt) override { return console_.ReadLine(prompt); }
  void WaitForKey() override { console_.WaitForKey(); }

 protected:
  Console& console_;
};

}  // namespace korqun
