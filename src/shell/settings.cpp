/*
 * Finds, reads and parses the settings file, and comes back with usable settings whatever the
 * input. ReadSettingsFile loads the text and gives it to ParseSettings, which starts from the
 * defaults and overwrites a setting only when its line is good. Problems travel beside the
 * settings as warnings.
 */
#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/paths.h"

namespace korqun {
namespace {

// More than any settings file needs; the rest of a longer one is not read.
constexpr std::size_t kLongestFile = 64 * 1024;

// The '\r' among the blanks lets lines that end in CR LF read like those that end in LF.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<bool> YesOrNo(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// Ties a key to the member it sets, so ParseSettings needs no branch of its own for each setting.
struct Key {
  std::string_view name;
  bool Settings::*value;
};

constexpr Key kKeys[] = {
    {"transcripts", &Settings::transcripts},
    {"screen-reader", &Settings::screenReader},
};

}  // namespace

std::string SettingsPath(const std::optional<std::string>& configHome,
                         const std::optional<std::string>& home) {
  constexpr std::string_view kFile = "korqun/korqun.conf";
  // An empty value fails this test as a relative one does, and the home folder is tried next.
  if (configHome && configHome->starts_with('/')) return JoinedPath(*configHome, kFile);
  if (home && home->starts_with('/')) return JoinedPath(JoinedPath(*home, ".config"), kFile);
  return {};
}

SettingsRead ParseSettings(std::string_view text, std::string_view path) {
  SettingsRead read;
  std::size_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // A last line without '\n' takes all the remaining text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank lines and notes are counted too, so that a warning gives the line's real place in the
    // file.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    auto warn = [&](const std::string& what) {
      read.warnings.push_back(std::string(path) + ":" + std::to_string(number) + ": " + what);
    };
    std::size_t equals = line.find('=');
    std::string_view name = Trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
      warn("not a setting (a setting is \"key = value\")");
      continue;
    }
    std::string_view value = Trimmed(line.substr(equals + 1));
    const Key* key = nullptr;
    for (const Key& known : kKeys) {
      if (known.name == name) key = &known;
    }
    if (key == nullptr) {
      warn("unknown setting \"" + std::string(name) + "\"");
      continue;
    }
    std::optional<bool> yes = YesOrNo(value);
    if (!yes) {
      warn("\"" + std::string(name) + "\" takes yes or no, not \"" + std::string(value) + "\"");
      continue;
    }
    // A key given twice keeps its last good value.
    read.settings.*(key->value) = *yes;
  }
  return read;
}

SettingsRead ReadSettingsFile(const std::string& path) {
  if (path.empty()) return {};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot even be looked at (a folder on the way that this
  // user may not enter) is taken as none: only one that is there is read.
  struct stat info {};
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR || ::stat(path.c_str(), &info) != 0)) {
    return {};
  }
  std::string text;
  int error = fd < 0 ? errno : 0;
  // The size is tested before each read, so the text can end up to 4095 bytes past the limit when
  // reads come back short.
  while (error == 0 && text.size() < kLongestFile) {
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd >= 0) ::close(fd);
  // What was read before a failure is dropped: the result is the plain defaults, not half a file's
  // settings. A folder at this path also ends here when it opens but cannot be read.
  if (error != 0) return {{}, {path + ": " + std::strerror(error)}};
  return ParseSettings(text, path);
}

}  // namespace korqun
