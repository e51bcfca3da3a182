// The terminal as a console holds it: taken with the terminal's signals and
// key mode, and given back on every way out (the console's Shutdown, which
// exit() calls while the terminal is held, Ctrl-Z until the program goes
// on, and a crash, which writes the restore sequence published last). Both
// terminal consoles hold theirs through it.
#pragma once

#include <optional>
#include <string_view>

#include "console/stop_signals.h"
#include "console/terminal/device.h"

namespace korqun {

// Ctrl-L: both terminal consoles show again what they show.
inline constexpr char kRedrawKey = 'L' & 0x1F;

class TerminalSession {
 public:
  TerminalSession(int inputFd, int outputFd) : device_(inputFd, outputFd) {}

  // Takes the terminal: its signals, key mode, and exit() calling
  // console.Shutdown(); a crash from here on puts the modes back.
  template <class Owner>
  void Take(Owner& console) {
    Take([](void* owner) { static_cast<Owner*>(owner)->Shutdown(); }, &console);
  }
  // Lets the console go from exit(): true the first time, false once it has
  // (the console gives the terminal back once only).
  bool Release();
  // Writes the console's last bytes and gives the terminal back.
  void GiveBack(std::string_view last);

  // What a crash writes from now on: the paste marks off, then `sequence`.
  void PublishRestore(std::string_view sequence);
  // Ctrl-Z: writes the last bytes, and stops until the program is continued.
  void Suspend(std::string_view last);

  // The next key, or the event that came first. Keys that have come already
  // are taken without showing anything between them; before a wait,
  // showPending() shows what the console has not shown yet. A continuation
  // (the program stopped by someone else) finds the key mode back already.
  template <class ShowPending>
  InputEvent Next(Key& key, KeyUse use, ShowPending showPending) {
    if (device_.TakeArrivedKey(key, use)) return InputEvent::kKey;
    showPending();
    return Taken(device_.Next(key, use));
  }
  // For output, which never waits for input: a stop signal ends it, and a
  // suspension, continuation or resize that came goes to take(event) at once.
  template <class TakeEvent>
  void TakeSignals(TakeEvent take) {
    ThrowIfStopRequested();
    while (std::optional<InputEvent> event = device_.TakeSignalEvent()) take(Taken(*event));
  }

  TerminalDevice& Device() { return device_; }
  const TerminalDevice& Device() const { return device_; }

 private:
  void Take(void (*shutdown)(void*), void* owner);
  // Stopped by someone else, the terminal's modes may have changed: the key
  // mode again before the console draws anything.
  InputEvent Taken(InputEvent event) {
    if (event == InputEvent::kContinued) device_.EnterKeyMode();
    return event;
  }

  TerminalDevice device_;
  bool held_ = false;
};

}  // namespace korqun
