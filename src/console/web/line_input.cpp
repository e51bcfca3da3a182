/*
 * Replays the page's edits into the line editor as key presses, then gives it the pressed key.
 * Apply first lets TakeField replace the run of bytes that differs and set the cursor, so that the
 * key acts on the text as the field held it. Equal texts send no editing keys, and the editor's
 * line stays as it was.
 */
#include "console/web/line_input.h"

#include <algorithm>

namespace korqun {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void WebLineInput::MoveTo(std::size_t cursor) {
  editor_.Apply(Key{KeyKind::kHome, {}, 0});
  // Stops at the line's end when the offset lies past it.
  while (editor_.Cursor() < cursor && editor_.Cursor() < editor_.Line().size()) {
    editor_.Apply(Key{KeyKind::kRight, {}, 0});
  }
}

void WebLineInput::TakeField(std::string_view field, std::size_t cursor) {
  const std::string before = editor_.Line();
  if (before != field) {
    // The change is one run of bytes replaced by another: keep what both
    // share at the start and at the end, on whole characters.
    std::size_t shorter = std::min(before.size(), field.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == field[prefix]) ++prefix;
    while (prefix > 0 && prefix < before.size() && IsContinuationByte(before[prefix])) --prefix;
    std::size_t suffix = 0;
    // The limit keeps the suffix from overlapping the prefix: "aaa" to "aa" has prefix 2, so
    // suffix 0 and one deletion.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == field[field.size() - 1 - suffix]) {
      ++suffix;
    }
    while (suffix > 0 && IsContinuationByte(before[before.size() - suffix])) --suffix;
    MoveTo(prefix);
    const std::size_t kept = prefix + suffix;
    while (editor_.Line().size() > kept) editor_.Apply(Key{KeyKind::kDelete, {}, 0});
    std::string inserted(field.substr(prefix, field.size() - prefix - suffix));
    if (!inserted.empty()) editor_.Apply(Key{KeyKind::kText, inserted, 0});
  }
  if (editor_.Cursor() != cursor) MoveTo(cursor);
}

bool WebLineInput::Apply(std::string_view field, std::size_t cursor, const Key& key) {
  TakeField(field, cursor);
  return editor_.Apply(key) == LineEditor::Outcome::kDone;
}

}  // namespace korqun
