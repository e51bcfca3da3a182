// The floor of a turn that a label of the room file answers: the work the
// design asks of such a turn, and nothing else. For each typed line of a
// script: one pread of the room file, which stays open, from its start; a
// vectorised search for its "[ACTION]" line and then, after it, for the line
// "@" + the typed line upper-cased (16 places at a time, as the
// interpreter's line search goes); the timer file's open, fstat and close.
// Files are opened in the game folder, held open as the interpreter holds
// it. No interpretation, no output.
//
// Usage: label_floor GAME ROOM SCRIPT (the script's first two lines, the
// game's name and the key that starts it, are passed over). Prints the
// number of turns and of labels found to stderr.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kMostBytes = 1 << 20;

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::exit(1);
}

// The first of `wanted` (a line end, the line and its CR) in `text`: found
// where its first and last byte but one stand, then compared.
const char* Find(std::string_view text, std::string_view wanted) {
  const std::size_t n = wanted.size();
  if (text.size() < n) return nullptr;
  const char* bytes = text.data();
  const std::size_t last = text.size() - n + 1;  // places a match may begin
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i front = _mm_set1_epi8(wanted[0]);
  const __m128i back = _mm_set1_epi8(wanted[n - 2]);
  auto load = [bytes](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  for (; i + 16 <= last; i += 16) {
    const __m128i places =
        _mm_and_si128(_mm_cmpeq_epi8(load(i), front), _mm_cmpeq_epi8(load(i + n - 2), back));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(places)); mask != 0;
         mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(bytes + at, wanted.data(), n) == 0) return bytes + at;
    }
  }
#endif
  return static_cast<const char*>(memmem(bytes + i, text.size() - i, wanted.data(), n));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: label_floor GAME ROOM SCRIPT\n");
    return 2;
  }
  const int game = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (game < 0) Die(argv[1]);
  const std::string roomPath = "rooms/" + std::string(argv[2]) + ".rm";
  const int room = ::openat(game, roomPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (room < 0) Die(roomPath.c_str());
  std::FILE* script = std::fopen(argv[3], "r");
  if (script == nullptr) Die(argv[3]);
  std::unique_ptr<char[]> block(new char[kMostBytes]);
  char typed[512];
  for (int skip = 0; skip < 2; ++skip) {
    if (std::fgets(typed, sizeof typed, script) == nullptr) Die("script");
  }
  long turns = 0;
  long found = 0;
  constexpr std::string_view kActions = "\n[ACTION]\r";
  std::string label;  // a line end, "@" and the typed line upper-cased, its CR
  while (std::fgets(typed, sizeof typed, script) != nullptr) {
    label.assign("\n@");
    for (const char* c = typed; *c != '\0' && *c != '\n'; ++c) {
      label += *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    label += '\r';
    const ssize_t got = ::pread(room, block.get(), kMostBytes, 0);
    if (got < 0) Die("pread");
    const std::string_view text(block.get(), static_cast<std::size_t>(got));
    if (const char* actions = Find(text, kActions)) {
      found += Find(text.substr(static_cast<std::size_t>(actions - text.data())), label) != nullptr;
    }
    const int timers = ::openat(game, "tim.qun", O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (timers < 0 || ::fstat(timers, &info) != 0) Die("tim.qun");
    ::close(timers);
    ++turns;
  }
  std::fprintf(stderr, "label_floor: %ld turns, %ld labels found\n", turns, found);
  return 0;
}
