// The terminal as a device: its modes, its size, writing bytes and reading
// whole keys. Reading wakes up for the stop, suspend, continue and resize
// signals and reports them as events, so that their work is done here in the
// main flow and never in a handler.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/stop_signals.h"
#include "console/text/keys.h"

namespace korqun {

enum class InputEvent { kKey, kSuspend, kContinued, kResized };

class TerminalDevice {
 public:
  TerminalDevice(int inputFd, int outputFd);

  // Keys one by one, no echo, no flow control; Ctrl-C, Ctrl-Z and Ctrl-\ still
  // raise their signals.
  void EnterKeyMode();
  void LeaveKeyMode();
  const termios& SavedModes() const { return saved_; }
  int OutputFd() const { return outputFd_; }

  // Writes everything; a terminal that has gone away swallows the rest, and
  // a stop signal ends a write that the terminal makes wait.
  void Write(std::string_view bytes);

  // Waits for the next key or event. Throws ConsoleClosed on a stop request,
  // the end of the input or a hang-up.
  InputEvent Next(Key& key);
  // A key that has come already and can be taken without waiting.
  bool TakeArrivedKey(Key& key) { return TakeBufferedKey(true, key); }
  // Whether input has come that is not taken yet.
  bool InputArrived() const { return pendingPos_ < pending_.size(); }
  // Passes over the text keys that have come already (no control key, no
  // escape sequence): for text that the edited line cannot take.
  void SkipArrivedText();
  // A suspension, continuation or resize that came and was not taken yet;
  // for work that does not wait for input.
  std::optional<InputEvent> TakeSignalEvent();

  // Stops the program until it is continued (Ctrl-Z).
  void Suspend();

 private:
  bool TakeBufferedKey(bool moreMayCome, Key& key);
  enum class FillResult { kRead, kTimeout, kSignal };
  FillResult Fill(int timeoutMs);

  int inputFd_;
  int outputFd_;  // -1 once the terminal has gone away
  StoppableOutput output_;
  termios saved_{};
  bool haveSaved_ = false;
  bool keyMode_ = false;
  std::string pending_;  // bytes read, taken as keys from pendingPos_ on
  std::size_t pendingPos_ = 0;
};

// The size of the terminal on fd; false when it cannot be told.
bool TerminalSize(int fd, int& rows, int& columns);

}  // namespace korqun
