// Fuzz target: the input becomes a game folder and a script of typed lines,
// and the whole interpreter runs on it in-process through the plain back end.
//
// Input format (see make_corpus.py): sections separated by "\n--8<--\n".
// Section 0 is the typed input (lines and key presses, LF-separated). Every
// further section is one file: its first line is the path relative to the
// working directory (for example "demo/rooms/hall.rm"), the rest its content.
// Each folder that receives an int.qun also gets empty "rooms" and "SAVES"
// folders when the input does not create them.
//
// The typed input is also taken as the bytes a terminal sends: decoded into
// keys and applied to the line editor, as the terminal back end does.
//
// Besides crashes, sanitizer reports, leaks and hangs (the typed input is
// finite and its end ends the run), the target checks that the plain output
// holds no control byte other than LF and tab, whatever the game files say.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/plain/plain_console.h"
#include "console/text/keys.h"
#include "console/text/line_editor.h"
#include "files/file_system.h"
#include "shell/driver.h"

namespace {

constexpr std::string_view kSeparator = "\n--8<--\n";
constexpr std::size_t kMaxFiles = 12;
constexpr std::size_t kMaxPathDepth = 4;

std::vector<std::string_view> Split(std::string_view data) {
  std::vector<std::string_view> sections;
  for (;;) {
    std::size_t at = data.find(kSeparator);
    if (at == std::string_view::npos) {
      sections.push_back(data);
      return sections;
    }
    sections.push_back(data.substr(0, at));
    data.remove_prefix(at + kSeparator.size());
  }
}

// A relative path with no "..", "." or empty steps and no NUL, or "" when the
// text cannot be made into one.
std::string SafeRelativePath(std::string_view text) {
  std::string path;
  std::size_t steps = 0;
  while (!text.empty()) {
    std::size_t slash = text.find('/');
    std::string_view step = text.substr(0, slash);
    text.remove_prefix(slash == std::string_view::npos ? text.size() : slash + 1);
    if (step.empty() || step == "." || step == ".." || step.find('\0') != std::string_view::npos ||
        step.size() > 200) {
      continue;
    }
    if (++steps > kMaxPathDepth) return {};
    if (!path.empty()) path += '/';
    path.append(step);
  }
  return path;
}

void WriteWhole(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n <= 0) break;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

std::filesystem::path ScratchRoot() {
  if (const char* dir = std::getenv("KORQUN_FUZZ_TMP")) return dir;
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

void CheckHarmless(const std::string& transcript) {
  for (std::size_t i = 0; i < transcript.size(); ++i) {
    auto byte = static_cast<unsigned char>(transcript[i]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      std::fprintf(stderr, "control byte 0x%02x at offset %zu of the plain output\n", byte, i);
      std::abort();
    }
  }
}

// Every key of the bytes, as the terminal back end takes them at a prompt.
void EditAsKeys(std::string_view bytes) {
  korqun::LineHistory typed;
  korqun::LineEditor editor(typed);
  while (!bytes.empty()) {
    korqun::Key key;
    std::size_t used = korqun::DecodeKey(bytes, false, key);
    if (used == 0 || used > bytes.size()) std::abort();  // a key always takes bytes
    bytes.remove_prefix(used);
    if (editor.Apply(key) != korqun::LineEditor::Outcome::kEditing) {
      typed.Add(editor.Line());
      editor = korqun::LineEditor(typed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string_view> sections = Split(data);
  EditAsKeys(sections[0]);

  static const std::filesystem::path root = ScratchRoot();
  std::string pattern = (root / "korqun-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  const std::filesystem::path scratch = pattern;
  const std::filesystem::path home = std::filesystem::current_path();

  std::error_code error;
  for (std::size_t i = 1; i < sections.size() && i <= kMaxFiles; ++i) {
    std::string_view section = sections[i];
    std::size_t newline = section.find('\n');
    std::string_view name = section.substr(0, newline);
    std::string_view content =
        newline == std::string_view::npos ? std::string_view{} : section.substr(newline + 1);
    std::string path = SafeRelativePath(name);
    if (path.empty()) continue;
    std::filesystem::path target = scratch / path;
    std::filesystem::create_directories(target.parent_path(), error);
    if (target.filename() == "int.qun") {
      std::filesystem::create_directories(target.parent_path() / "rooms", error);
      std::filesystem::create_directories(target.parent_path() / "SAVES", error);
    }
    if (std::filesystem::is_directory(target, error)) continue;
    WriteWhole(target.string(), content);
  }

  if (::chdir(scratch.c_str()) != 0) std::abort();
  std::string transcript;
  int status = 0;
  {
    korqun::PlainConsole console(std::string(sections[0]), &transcript);
    status = korqun::RunKorqun(console, korqun::RealFileSystem());
  }
  if (::chdir(home.c_str()) != 0) std::abort();
  std::filesystem::remove_all(scratch, error);

  if (status != 0 && status != 1) {  // the end of the input, or a game that cannot be used
    std::fprintf(stderr, "exit status %d\n", status);
    std::abort();
  }
  CheckHarmless(transcript);
  return 0;
}
