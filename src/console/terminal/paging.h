// [MORE] on the full screen: no text is lost before the player has seen it.
// The rows shown since the player last answered (a typed line, a key at a
// pause) are unseen; before a new row would push one of them out at the top
// of the print window, the last row shows [MORE] in inverse video until a
// key is pressed, and a clear of the window waits so too while unseen text
// is on it. That key does nothing else. The console shows the marker and
// reads the key; paging decides where it is needed and where the text the
// history keeps is split for it.
#pragma once

#include <functional>
#include <string_view>

#include "console/terminal/history.h"
#include "console/terminal/screen.h"

namespace korqun {

inline constexpr std::string_view kMoreMarker = "[MORE]";

// What the screen is after the key that answered [MORE].
enum class AfterMore {
  kSameScreen,
  kNewScreen,  // laid out anew at another size (a resize)
  kNoScreen,   // the terminal is too small for it now: plain lines go on
};

class Paging {
 public:
  // Shows [MORE] (the screen is then Marked()) and takes the key that answers it.
  using AnswerMore = std::function<AfterMore()>;

  Paging(ScreenModel& screen, ScreenHistory& history, AnswerMore answer)
      : screen_(screen), history_(history), answer_(std::move(answer)) {}

  // Prints text onto the screen and into the history, waiting with [MORE]
  // first wherever a new row would push an unseen one out of the window.
  // The history gets the text in pieces split there, so that a resize
  // during the wait lays out what came before it; the rest is then printed
  // anew from that point. Returns what is left to show once the screen has
  // gone (the history has it already).
  std::string_view Print(std::string_view text);
  // Before a line end or a clear of the window: waits with [MORE] when it
  // would push or take away unseen text.
  void BeforeLineEnd();
  void BeforeClear();

  // What has been shown so far counts as seen: the rows from the cursor's on are new.
  void AllSeen();
  // Off, no [MORE] stops the text, which the player has seen before (a
  // screen brought back, a replay of typed lines); back on, all that has
  // been shown counts as seen.
  void SetOn(bool on);
  // The first unseen row, as the screen's CursorLine() counts rows, on a
  // screen laid out anew.
  void SetUnseenFrom(long line) { unseenFrom_ = line; }
  // Whether [MORE] is being shown, and the screen with it.
  bool MoreShown() const { return moreShown_; }
  ScreenModel Marked() const;

 private:
  bool WouldPushUnseen() const;
  bool UnseenTextShown() const;
  AfterMore WaitForMore();

  ScreenModel& screen_;
  ScreenHistory& history_;
  AnswerMore answer_;
  long unseenFrom_ = 0;  // the first row the player has not seen, as CursorLine() counts rows
  bool moreShown_ = false;
  bool on_ = true;
};

}  // namespace korqun
