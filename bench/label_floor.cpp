// The floor of a turn that a label of the room file answers: the work the
// design asks of such a turn, and nothing else. For each typed line of a
// script: one pread of the room file, which stays open, from its start; a
// vectorised search for its "[ACTION]" line and then, after it, for the line
// "@" + the typed line upper-cased (16 places at a time, as the
// interpreter's line search goes); the timer file's open, fstat and close.
// No interpretation, no output.
//
// Usage: label_floor ROOM TIMERS SCRIPT (the script's first two lines, the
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

// The first `line` of `text` that follows a line end: found where its first
// byte, its last byte and the CR after it stand, then compared.
const char* FindLine(std::string_view text, std::string_view line) {
  const std::string wanted = "\n" + std::string(line) + "\r";
  const std::size_t n = wanted.size();
  if (text.size() < n) return nullptr;
  const char* bytes = text.data();
  const std::size_t last = text.size() - n + 1;  // places a match may begin
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i front = _mm_set1_epi8(wanted[1]);
  const __m128i back = _mm_set1_epi8(wanted[n - 2]);
  const __m128i cr = _mm_set1_epi8('\r');
  auto load = [bytes](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  for (; i + 16 <= last; i += 16) {
    const __m128i places = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(load(i + 1), front), _mm_cmpeq_epi8(load(i + n - 2), back)),
        _mm_cmpeq_epi8(load(i + n - 1), cr));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(places)); mask != 0;
         mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(bytes + at, wanted.data(), n) == 0) return bytes + at + 1;
    }
  }
#endif
  const void* found = memmem(bytes + i, text.size() - i, wanted.data(), n);
  return found == nullptr ? nullptr : static_cast<const char*>(found) + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: label_floor ROOM TIMERS SCRIPT\n");
    return 2;
  }
  const int room = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (room < 0) Die(argv[1]);
  std::FILE* script = std::fopen(argv[3], "r");
  if (script == nullptr) Die(argv[3]);
  std::unique_ptr<char[]> block(new char[kMostBytes]);
  char typed[512];
  for (int skip = 0; skip < 2; ++skip) {
    if (std::fgets(typed, sizeof typed, script) == nullptr) Die("script");
  }
  long turns = 0;
  long found = 0;
  std::string label;
  while (std::fgets(typed, sizeof typed, script) != nullptr) {
    label.assign("@");
    for (const char* c = typed; *c != '\0' && *c != '\n'; ++c) {
      label += *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    const ssize_t got = ::pread(room, block.get(), kMostBytes, 0);
    if (got < 0) Die("pread");
    const std::string_view text(block.get(), static_cast<std::size_t>(got));
    if (const char* actions = FindLine(text, "[ACTION]")) {
      found +=
          FindLine(text.substr(static_cast<std::size_t>(actions - text.data())), label) != nullptr;
    }
    const int timers = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (timers < 0 || ::fstat(timers, &info) != 0) Die(argv[2]);
    ::close(timers);
    ++turns;
  }
  std::fprintf(stderr, "label_floor: %ld turns, %ld labels found\n", turns, found);
  return 0;
}
