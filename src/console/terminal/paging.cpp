#include "console/terminal/paging.h"

#include <algorithm>

#include "console/text/glyphs.h"

namespace korqun {
namespace {

// Sets a flag while it lives, also when it is left by an exception.
class FlagWhile {
 public:
  explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagWhile() { flag_ = false; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void Paging::AllSeen() {
  unseenFrom_ = screen_.CursorLine();
  history_.MarkSeen();
}

void Paging::SetOn(bool on) {
  on_ = on;
  if (on) AllSeen();
}

// Whether going on to a new row now would scroll an unseen row out at the
// top of the window.
bool Paging::WouldPushUnseen() const {
  return on_ && screen_.Row() == screen_.Rows() &&
         unseenFrom_ <= screen_.TotalScrolled() + screen_.WindowTop();
}

bool Paging::UnseenTextShown() const {
  if (!on_) return false;
  const long first = std::max(unseenFrom_ - screen_.TotalScrolled(), long{screen_.WindowTop()});
  for (long row = first; row <= screen_.Row(); ++row) {
    if (!screen_.RowIsBlank(static_cast<int>(row))) return true;
  }
  return false;
}

// The screen with [MORE] on the cursor's row, which is the last row when the
// window is full of unseen text; when the cursor stands after text above the
// last row, on the row below it.
ScreenModel Paging::Marked() const {
  ScreenModel marked = screen_;
  int row = screen_.Row();
  if (!screen_.RowIsBlank(row) && row < screen_.Rows()) ++row;
  marked.ShowNote(row, kMoreMarker);
  return marked;
}

// The key only says that the rows shown have been read.
AfterMore Paging::WaitForMore() {
  AfterMore after = AfterMore::kSameScreen;
  {
    FlagWhile waiting(moreShown_);
    after = answer_();
  }
  AllSeen();
  return after;
}

void Paging::BeforeLineEnd() {
  if (WouldPushUnseen()) WaitForMore();
}

void Paging::BeforeClear() {
  if (UnseenTextShown()) WaitForMore();
}

std::string_view Paging::Print(std::string_view text) {
  std::size_t kept = 0;  // the history holds the text before this byte
  std::string_view rest;
  bool laidOutAnew = true;
  while (laidOutAnew) {
    laidOutAnew = false;
    const std::size_t from = kept;
    WordGlyphs glyphs(text.substr(from));
    int wordRest = 0;
    for (Glyph glyph; glyphs.Next(glyph, wordRest);) {
      if (screen_.BreaksBefore(glyph, Wrap::kWords) && WouldPushUnseen()) {
        const std::size_t at = from + glyph.source;
        history_.Print(text.substr(kept, at - kept), Wrap::kWords);
        kept = at;
        const AfterMore after = WaitForMore();
        if (after == AfterMore::kNoScreen) rest = text.substr(kept);  // the terminal shrank
        laidOutAnew = after == AfterMore::kNewScreen;
        if (after != AfterMore::kSameScreen) break;
      }
      screen_.Put(glyph, Wrap::kWords, wordRest);
    }
  }
  history_.Print(text.substr(kept), Wrap::kWords);
  return rest;
}

}  // namespace korqun
