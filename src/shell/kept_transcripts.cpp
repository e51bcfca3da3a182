/*
 * Makes, prunes and lists a game's transcript files by their names: ParseName reads back the time
 * and number that Stamp and BeginTranscript put into a name, and Listed sorts by them. For a run,
 * GameChosen makes the file and sets path_; AtPrompt then rewrites the .room file beside it, and
 * does nothing while path_ is empty. Pruning and listing both go through Listed, so they agree on
 * which files count and which are newest.
 */
#include "shell/kept_transcripts.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "console/write_all.h"
#include "files/paths.h"
#include "gamefiles/game.h"
#include "gamefiles/state_folder.h"
#include "shell/kept_terminal_game.h"

namespace korqun {
namespace {

constexpr std::string_view kText = ".txt";
constexpr std::string_view kRoom = ".room";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr int kMostInOneSecond = 1000;

struct Named {
  std::string name;  // without ".txt"
  std::time_t began = 0;
  int number = 1;  // of the runs begun in that second
};

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Stamp(std::time_t time) {
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  return stamp;
}

// A transcript's file name; nullopt for any other.
std::optional<Named> ParseName(std::string_view file) {
  if (!file.ends_with(kText)) return std::nullopt;
  std::string_view name = file.substr(0, file.size() - kText.size());
  // The length is tested first, since name[8] and both substr calls rely on it.
  if (name.size() < kStampLength || name[8] != '-' || !Digits(name.substr(0, 8)) ||
      !Digits(name.substr(9, 6))) {
    return std::nullopt;
  }
  Named named{std::string(name), 0, 1};
  std::string_view rest = name.substr(kStampLength);
  if (!rest.empty()) {
    if (rest.front() != '-' || !Digits(rest.substr(1))) return std::nullopt;
    auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), named.number);
    // A number too large for an int is an error, and the file is passed over. 1 is refused too:
    // the first run of a second has no suffix, so "-2" is the lowest that BeginTranscript writes.
    if (error != std::errc() || named.number < 2) return std::nullopt;
  }
  std::tm parts{};
  auto field = [&name](std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(name.data() + at, name.data() + at + length, value);
    return value;
  };
  parts.tm_year = field(0, 4) - 1900;
  parts.tm_mon = field(4, 2) - 1;
  parts.tm_mday = field(6, 2);
  parts.tm_hour = field(9, 2);
  parts.tm_min = field(11, 2);
  parts.tm_sec = field(13, 2);
  // Read as UTC, as Stamp wrote it. A tm counts years from 1900 and months from 0, so 20270104
  // gives 127, 0 and 4.
  named.began = ::timegm(&parts);
  return named;
}

// The transcripts in a folder, newest first.
std::vector<Named> Listed(const std::string& folder) {
  std::vector<Named> found;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::optional<Named> named = ParseName(entry->d_name)) found.push_back(std::move(*named));
  }
  ::closedir(listing);
  // Stamps have a fixed width, so their text order is their time order. The numbers are compared
  // as ints: as text, "-10" would come before "-2".
  std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
    const std::string_view stampA = std::string_view(a.name).substr(0, kStampLength);
    const std::string_view stampB = std::string_view(b.name).substr(0, kStampLength);
    return stampA != stampB ? stampA > stampB : a.number > b.number;
  });
  return found;
}

// The first line of a small file, as it is; empty when there is none.
std::string Noted(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

int BeginTranscript(const std::string& folder, std::time_t now, std::string& path) {
  const std::string stamp = Stamp(now);
  int fd = -1;
  // O_EXCL makes the open itself the test for a free name, so two runs begun in one second cannot
  // share a file. Only EEXIST moves on to the next number; another error, such as a missing
  // folder, ends the search.
  for (int number = 1; fd < 0 && number <= kMostInOneSecond; ++number) {
    path = JoinedPath(folder, number == 1 ? stamp : stamp + "-" + std::to_string(number));
    fd = ::open((path + std::string(kText)).c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  // Listed once the new file exists, so that it counts towards the limit: with 55 there before it,
  // the entries at 50 to 55 go.
  std::vector<Named> kept = Listed(folder);
  for (std::size_t i = kMostTranscripts; i < kept.size(); ++i) {
    const std::string old = JoinedPath(folder, kept[i].name);
    ::unlink((old + std::string(kText)).c_str());
    ::unlink((old + std::string(kRoom)).c_str());
  }
  return fd;
}

std::vector<KeptTranscript> TranscriptsOf(FileSystem& files, const std::string& stateHome,
                                          const std::string& realPath) {
  std::vector<KeptTranscript> transcripts;
  FoundStateFolder found;
  if (stateHome.empty() ||
      LookUpPlayerFolderOf(files, stateHome, realPath, std::string(kTranscriptsFolder), found) !=
          0 ||
      !found.exists) {
    return transcripts;
  }
  const std::string& folder = found.path;
  for (const Named& named : Listed(folder)) {
    const std::string path = JoinedPath(folder, named.name);
    transcripts.push_back(
        {path + std::string(kText), named.began, Noted(path + std::string(kRoom))});
  }
  return transcripts;
}

void TranscriptKeeper::GameChosen(Game& game) {
  if (begun_ || stateHome_.empty()) return;
  // Set before the steps that can fail, so a failure here is not tried again in the same run.
  begun_ = true;
  std::optional<std::string> real = RealPathOfGame(files_, game.state.gameFolder);
  if (!real) return;
  int folder = -1;
  std::string folderPath;
  if (HoldPlayerFolderOf(files_, stateHome_, *real, std::string(kTranscriptsFolder), folder,
                         folderPath) != 0) {
    return;
  }
  // Only the path is used from here on, so the descriptor is given back at once.
  files_.CloseFolder(folder);
  int fd = BeginTranscript(folderPath, std::time(nullptr), path_);
  if (fd < 0) {
    // BeginTranscript leaves the last name it tried in path_, even when it fails.
    path_.clear();
    return;
  }
  begin_(fd);
}

void TranscriptKeeper::AtPrompt(const Game& game) {
  const std::string& room = game.state.roomTitle;
  // room_ starts unset, so the first prompt writes a title even when it is empty.
  if (path_.empty() || room_ == room) return;
  // Noted before the write: if that fails, it is not tried again until the title changes.
  room_ = room;
  int fd = ::open((path_ + std::string(kRoom)).c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  int error = 0;
  WriteAll(fd, room, error);
  ::close(fd);
}

}  // namespace korqun
