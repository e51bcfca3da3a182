// The terminal as a device: its modes, its size, writing bytes and reading
// whole keys. Reading wakes up for the stop, suspend, continue and resize
// signals and reports them as events, so that their work is done here in the
// main flow and never in a handler.
//
// In key mode the terminal is also asked to mark pastes (bracketed paste).
// A paste is line input: a key read to answer a wait never comes from one.
// Such a read sets the pasted bytes aside, and the next read for a line
// takes them first, so that every pasted line reaches a prompt whole and in
// order. A terminal that marks no paste has its keys read as they come.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/stop_signals.h"
#include "console/text/keys.h"

namespace korqun {

enum class InputEvent { kKey, kSuspend, kContinued, kResized };

// What a key is read for: a line (every key, pasted ones too), or the answer
// to a wait ([MORE], a pause), which no pasted key gives.
enum class KeyUse { kLine, kAnswer };

// Bracketed paste on and off.
inline constexpr std::string_view kPasteMarksOn = "\x1b[?2004h";
inline constexpr std::string_view kPasteMarksOff = "\x1b[?2004l";

class TerminalDevice {
 public:
  TerminalDevice(int inputFd, int outputFd);

  // Keys one by one, no echo, no flow control, pastes marked; Ctrl-C, Ctrl-Z
  // and Ctrl-\ still raise their signals.
  void EnterKeyMode();
  void LeaveKeyMode();
  const termios& SavedModes() const { return saved_; }
  int OutputFd() const { return outputFd_; }

  // Writes everything; a terminal that has gone away swallows the rest, and
  // a stop signal ends a write that the terminal makes wait.
  void Write(std::string_view bytes);

  // Waits for the next key or event. Throws ConsoleClosed on a stop request,
  // the end of the input or a hang-up.
  InputEvent Next(Key& key, KeyUse use);
  // A key that has come already and can be taken without waiting.
  bool TakeArrivedKey(Key& key, KeyUse use) { return TakeBufferedKey(true, use, key); }
  // Whether input has come that is not taken yet (set aside or not).
  bool InputArrived() const { return pendingPos_ < pending_.size() || !held_.empty(); }
  // Passes over the text keys that have come already (no control key, no
  // escape sequence): for text that the edited line cannot take.
  void SkipArrivedText();
  // A suspension, continuation or resize that came and was not taken yet;
  // for work that does not wait for input.
  std::optional<InputEvent> TakeSignalEvent();

  // Stops the program until it is continued (Ctrl-Z).
  void Suspend();

 private:
  bool TakeBufferedKey(bool moreMayCome, KeyUse use, Key& key);
  void Hold(std::string_view bytes, bool mark);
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
  bool inPaste_ = false;  // the bytes from pendingPos_ on are inside a paste
  // Pasted bytes set aside by reads for an answer, from a paste's start mark on.
  std::string held_;
};

// The size of the terminal on fd; false when it cannot be told.
bool TerminalSize(int fd, int& rows, int& columns);

}  // namespace korqun
