// A console that passes every call on to the console it wraps, for the
// wrappers over a back end (a transcript, a record, a replay, the screen a
// kept game keeps) and the tests' watching consoles: each overrides only the
// calls it adds to. Every call of Console is forwarded here and nowhere else,
// so a call added to Console that this class does not forward leaves every
// wrapper abstract, and the build says so.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

namespace korqun {

class ForwardingConsole : public Console {
 public:
  // Wraps a console of its own.
  explicit ForwardingConsole(std::unique_ptr<Console> console)
      : owned_(std::move(console)), console_(*owned_) {}
  // Wraps a console that outlives it.
  explicit ForwardingConsole(Console& console) : console_(console) {}
  ForwardingConsole(const ForwardingConsole&) = delete;
  ForwardingConsole& operator=(const ForwardingConsole&) = delete;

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
  Console& Wrapped() const { return console_; }

 private:
  std::unique_ptr<Console> owned_;  // before console_, which may refer to it
  Console& console_;
};

}  // namespace korqun
