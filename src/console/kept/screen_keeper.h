// What the print window shows, kept as the console operations that drew it,
// so that a host that keeps the running game can bring the screen back as
// it was: ScreenKeeper passes every operation on to the console it wraps and
// keeps the steps since the window was last cleared (the latest kMostLines
// lines of them at most), and ShowWindow draws them again on a console.
// The status line is kept as a step too, so that the text below it comes
// back on the same rows; a typed line is kept as the prompt, the line and a
// line end, as it stands on the screen. A text longer than the window keeps
// is left out.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/forwarding_console.h"
#include "console/kept/screen_step.h"

namespace korqun {

// The steps since the last clear, the latest kMostLines lines of them at
// most, as a window shows them.
class WindowSteps {
 public:
  // More than any terminal shows and its look back holds.
  static constexpr std::size_t kMostLines = 1000;
  static constexpr std::size_t kMostBytes = 1024 * 1024;

  // A kClear step empties the window.
  void Add(ScreenStep step);
  // Led by the status line shown where they begin, if any.
  std::vector<ScreenStep> Steps() const;

 private:
  ScreenStep::Kind DropOldest();  // the kind of the step dropped

  std::optional<ScreenStep> status_;       // the status line shown now
  std::optional<ScreenStep> firstStatus_;  // the one shown where steps_ begin
  std::deque<ScreenStep> steps_;
  std::size_t lines_ = 0;  // kLineEnd steps in steps_
  std::size_t bytes_ = 0;  // what steps_ holds
};

class ScreenKeeper final : public ForwardingConsole {
 public:
  static constexpr std::size_t kMostLines = WindowSteps::kMostLines;
  static constexpr std::size_t kMostBytes = WindowSteps::kMostBytes;

  explicit ScreenKeeper(std::unique_ptr<Console> console) : ForwardingConsole(std::move(console)) {}

  void ClearWindow() override;
  void DrawStatusLine(const StatusLine& status) override;
  void RemoveStatusLine() override;
  void MoveCursor(int row, int column) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  std::string ReadLine(std::string_view prompt) override;

  // The window as it stands (WindowSteps::Steps).
  std::vector<ScreenStep> Window() const { return window_.Steps(); }
  // The steps shown since the last call, taken away; nullopt when they came
  // to more than the window keeps (Window() has what is left of them).
  std::optional<std::vector<ScreenStep>> TakeNew();

 private:
  void AddText(std::string_view text);
  void Add(ScreenStep step);

  WindowSteps window_;
  std::vector<ScreenStep> new_;
  std::size_t newBytes_ = 0;
  bool newOverflowed_ = false;
};

// Clears the console's window and draws the steps on it, as they were drawn
// first.
void ShowWindow(Console& console, std::span<const ScreenStep> steps);

}  // namespace korqun
