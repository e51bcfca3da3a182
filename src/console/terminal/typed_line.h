// The keys of a line typed on the terminal, as both terminal consoles take
// them into the line editor; each shows the line in its own way.
#pragma once

#include "console/stop_signals.h"
#include "console/terminal/device.h"
#include "console/text/line_editor.h"

namespace korqun {

// What a console did with a key the editor was given.
enum class LineShown {
  kDone,     // shown at once, or nothing to show
  kPending,  // to be shown once the keys that have come are all taken
  kNoRoom,   // no room for the line: the key is undone
};

// Takes keys from nextKey() into the editor until the line is entered;
// Ctrl-D on an empty line ends the input. After each key, show(editor, fits)
// shows its change (fits is false for text that the line, as long as it can
// be, did not take); showPending(editor) shows what was left pending. Text
// that a line cannot take is passed over to the next key that is no text.
template <class NextKey, class Show, class ShowPending>
void TypeLine(TerminalDevice& device, LineEditor& editor, NextKey nextKey, Show show,
              ShowPending showPending) {
  RefusedText refused;
  bool pending = false;
  for (;;) {
    if (pending && !device.InputArrived()) {
      showPending(editor);
      pending = false;
    }
    const Key key = nextKey();
    if (refused.Refuses(key, editor)) {
      device.SkipArrivedText();
      continue;
    }
    const LineEditor before = editor;
    const LineEditor::Outcome outcome = editor.Apply(key);
    if (outcome == LineEditor::Outcome::kEndOfInput) CloseConsole();
    if (outcome == LineEditor::Outcome::kDone) return;
    const bool fits = key.kind != KeyKind::kText || editor.Line().size() != before.Line().size();
    const LineShown shown = show(static_cast<const LineEditor&>(editor), fits);
    if (shown == LineShown::kNoRoom) editor = before;
    if (shown == LineShown::kPending) pending = true;
    refused.After(key, before, fits && shown != LineShown::kNoRoom);
  }
}

// Names the editor of the line being typed while ReadLine runs, and clears
// the name when ReadLine leaves, also by an exception.
class TypingLine {
 public:
  TypingLine(const LineEditor*& slot, const LineEditor& editor) : slot_(slot) { slot_ = &editor; }
  ~TypingLine() { slot_ = nullptr; }
  TypingLine(const TypingLine&) = delete;
  TypingLine& operator=(const TypingLine&) = delete;

 private:
  const LineEditor*& slot_;
};

}  // namespace korqun
