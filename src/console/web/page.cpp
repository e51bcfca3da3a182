/*
 * Turns a message from the page into a PageInput, cutting it at its first two newlines. Key and
 * Tap return at once with no field. Other names go through NamedKey, and an unknown one still
 * gives a line key, of kind kOther.
 */
#include "console/web/page.h"

#include <charconv>

namespace korqun {
namespace {

Key NamedKey(std::string_view name) {
  if (name == "Enter") return Key{KeyKind::kEnter, {}, 0};
  if (name == "Up") return Key{KeyKind::kUp, {}, 0};
  if (name == "Down") return Key{KeyKind::kDown, {}, 0};
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    return Key{KeyKind::kControl, {}, static_cast<char>(name[5] & 0x1F)};
  }
  return Key{KeyKind::kOther, {}, 0};
}

}  // namespace

PageInput DecodePageInput(std::string_view text) {
  PageInput input;
  std::size_t nameEnd = text.find('\n');
  std::string_view name = text.substr(0, nameEnd);
  if (name == "Key" || name == "Tap") {
    input.kind = name == "Key" ? PageInput::Kind::kKey : PageInput::Kind::kTap;
    return input;
  }
  input.kind = PageInput::Kind::kLineKey;
  input.key = NamedKey(name);
  if (nameEnd == std::string_view::npos) return input;
  std::string_view rest = text.substr(nameEnd + 1);
  std::size_t cursorEnd = rest.find('\n');
  std::string_view cursor = rest.substr(0, cursorEnd);
  // Set before the cursor is read, because the field's size is both its fallback and its upper
  // limit.
  if (cursorEnd != std::string_view::npos) input.field = rest.substr(cursorEnd + 1);
  std::size_t value = 0;
  auto [end, error] = std::from_chars(cursor.data(), cursor.data() + cursor.size(), value);
  // The number must fill the whole part: "3x" stops early and, like an empty part, puts the cursor
  // at the field's end.
  if (error != std::errc() || end != cursor.data() + cursor.size()) value = input.field.size();
  input.cursor = std::min(value, input.field.size());
  return input;
}

}  // namespace korqun
