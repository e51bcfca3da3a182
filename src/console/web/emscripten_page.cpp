/*
 * Carries the program's calls across to the page's script and brings the page's answers back as
 * C++ values. The upper half is JavaScript compiled into the module: EM_JS bodies run straight
 * through, while EM_ASYNC_JS bodies suspend the program until the page's promise settles. The
 * methods below turn string views into pointer and length pairs for them. Answers of varying size
 * return in memory allocated on the JavaScript side, which the helpers TakeAnswer and GameBytes
 * copy out and free.
 */
#include "console/web/emscripten_page.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

// clang-format off
EM_JS(void, korqun_page_clear, (int statusToo), {
  Module.korqunPage.clear(statusToo !== 0);
});
// The length has to travel with the pointer, as a string view need not end in a zero byte.
// UTF8ToString also stops early at a zero byte, so this route suits text and not raw bytes.
EM_JS(void, korqun_page_append, (const char* text, int length), {
  Module.korqunPage.append(UTF8ToString(text, length));
});
EM_JS(void, korqun_page_end_line, (), {
  Module.korqunPage.endLine();
});
EM_JS(void, korqun_page_show_status, (const char* row, int length), {
  Module.korqunPage.showStatus(UTF8ToString(row, length));
});
EM_JS(void, korqun_page_hide_status, (), {
  Module.korqunPage.hideStatus();
});
EM_JS(void, korqun_page_end_line_input, (), {
  Module.korqunPage.endLineInput();
});
EM_JS(void, korqun_page_ended, (), {
  Module.korqunPage.ended();
});
// The answer comes back as a string in memory that the caller frees.
EM_ASYNC_JS(char*, korqun_page_next_line_key, (const char* line, int length, int cursor), {
  const answer = await Module.korqunPage.nextLineKey(UTF8ToString(line, length), cursor);
  const size = lengthBytesUTF8(answer) + 1;
  const memory = _malloc(size);
  stringToUTF8(answer, memory, size);
  return memory;
});
// The size counts UTF-8 bytes plus the closing zero: the answer "Key" takes 4 bytes.
EM_ASYNC_JS(char*, korqun_page_next_key, (), {
  const answer = await Module.korqunPage.nextKey();
  const size = lengthBytesUTF8(answer) + 1;
  const memory = _malloc(size);
  stringToUTF8(answer, memory, size);
  return memory;
});
// The await inside the try matters: returning the bare promise would let a rejection slip past the
// catch.
EM_ASYNC_JS(int, korqun_page_keep_folder, (const char* path), {
  try {
    return await Module.korqunPage.keepFolder(UTF8ToString(path));
  } catch (error) {
    console.error(error);
    return 29;  // EIO
  }
});
// The transcript's bytes, which need not be UTF-8.
EM_JS(void, korqun_page_add_to_transcript, (const char* text, int length), {
  Module.korqunPage.addToTranscript(HEAPU8.slice(text, text + length));
});
// Without the await the test would see the promise itself, which is truthy whatever the answer.
EM_ASYNC_JS(int, korqun_page_lock_game, (), {
  try {
    return (await Module.korqunPage.lockGame()) ? 1 : 0;
  } catch (error) {
    console.error(error);
    return 1;  // played without a lock, as on a file system without locks
  }
});
// slice copies the bytes out of the program's memory, so the page's copy stays intact when that
// memory is reused.
EM_JS(void, korqun_page_keep_game, (const char* bytes, int length), {
  Module.korqunPage.keepGame(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, korqun_page_drop_game, (), {
  Module.korqunPage.dropGame();
});
// The kept game's bytes (or with former, the former game's) in memory that
// the caller frees, their length in *length; null for none.
EM_JS(char*, korqun_page_game_bytes, (int former, int* length), {
  const page = Module.korqunPage;
  const bytes = former ? page.formerGame() : page.keptGame();
  if (!bytes) return 0;
  const memory = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, memory);
  HEAP32[length >> 2] = bytes.length;
  return memory;
});
// All three copies are made before the wait begins. A failure is logged to the browser's console
// and the program goes on without learning of it.
EM_ASYNC_JS(void, korqun_page_save_former_game, (const char* inventory, int inventoryLength,
                                                 const char* timers, int timersLength,
                                                 const char* state, int stateLength), {
  try {
    await Module.korqunPage.saveFormerGame({
      inv: HEAPU8.slice(inventory, inventory + inventoryLength),
      tim: HEAPU8.slice(timers, timers + timersLength),
      sav: HEAPU8.slice(state, state + stateLength),
    });
  } catch (error) {
    console.error(error);
  }
});
EM_JS(void, korqun_page_set_game_aside, (), {
  Module.korqunPage.setGameAside();
});
// clang-format on

namespace korqun {
namespace {

// Owns the answer's memory and frees it after decoding. Null is read as empty text, since a string
// view must not be built from a null pointer.
PageInput TakeAnswer(char* answer) {
  std::unique_ptr<char, decltype(&std::free)> owned(answer, &std::free);
  return DecodePageInput(answer == nullptr ? "" : answer);
}

// The page functions take lengths as int, so a text has to stay below 2^31 bytes.
int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

// Null means no game, while a game of zero bytes still comes back as an empty string: the script
// allocates one byte more than the length, so the request is never for zero bytes. Building the
// string from pointer and length keeps any zero bytes within the game.
std::optional<std::string> GameBytes(bool former) {
  int length = 0;
  std::unique_ptr<char, decltype(&std::free)> bytes(korqun_page_game_bytes(former ? 1 : 0, &length),
                                                    &std::free);
  if (!bytes) return std::nullopt;
  return std::string(bytes.get(), static_cast<std::size_t>(length));
}

}  // namespace

void EmscriptenPage::Clear(bool statusToo) {
  korqun_page_clear(statusToo ? 1 : 0);
}

void EmscriptenPage::Append(std::string_view text) {
  korqun_page_append(text.data(), Length(text));
}

void EmscriptenPage::EndLine() {
  korqun_page_end_line();
}

void EmscriptenPage::ShowStatus(std::string_view row) {
  korqun_page_show_status(row.data(), Length(row));
}

void EmscriptenPage::HideStatus() {
  korqun_page_hide_status();
}

// The cursor crosses as a byte offset, not a JavaScript string index: at the end of "caf\xC3\xA9"
// it is 5, though the page's string has 4 units.
PageInput EmscriptenPage::NextLineKey(std::string_view line, std::size_t cursor) {
  return TakeAnswer(korqun_page_next_line_key(line.data(), Length(line), static_cast<int>(cursor)));
}

void EmscriptenPage::EndLineInput() {
  korqun_page_end_line_input();
}

PageInput EmscriptenPage::NextKey() {
  return TakeAnswer(korqun_page_next_key());
}

// Any nonzero result becomes EIO, so the numbers used in the script need not match this platform's
// errno values.
int EmscriptenPage::KeepFolder(const std::string& path) {
  int result = korqun_page_keep_folder(path.c_str());
  return result == 0 ? 0 : EIO;
}

void EmscriptenPage::Ended() {
  korqun_page_ended();
}

void EmscriptenPage::AddToTranscript(std::string_view text) {
  korqun_page_add_to_transcript(text.data(), Length(text));
}

bool EmscriptenPage::LockGame() {
  return korqun_page_lock_game() != 0;
}

void EmscriptenPage::KeepGame(std::string_view bytes) {
  korqun_page_keep_game(bytes.data(), Length(bytes));
}

void EmscriptenPage::DropGame() {
  korqun_page_drop_game();
}

std::optional<std::string> EmscriptenPage::KeptGame() {
  return GameBytes(false);
}

std::optional<std::string> EmscriptenPage::FormerGame() {
  return GameBytes(true);
}

void EmscriptenPage::SaveFormerGame(std::string_view inventory, std::string_view timers,
                                    std::string_view state) {
  korqun_page_save_former_game(inventory.data(), Length(inventory), timers.data(), Length(timers),
                               state.data(), Length(state));
}

void EmscriptenPage::SetGameAside() {
  korqun_page_set_game_aside();
}

}  // namespace korqun
