#include "gamefiles/file_group.h"

#include <cerrno>
#include <optional>
#include <string>

#include "gamefiles/game.h"

namespace korqun {
namespace {

constexpr std::string_view kMarkHeader = "Kor-QUN renames";
constexpr std::string_view kMarkEnd = "end";
constexpr std::string_view kLineEnd = "\r\n";
// A mark lists a few short names; anything longer is none of ours.
constexpr std::size_t kLongestMark = 64 * 1024;

struct Rename {
  GameFilePath from;
  GameFilePath to;
};

// The mark's content: 0 with `text`, ENOENT when there is none, or the errno.
int ReadMark(Game& game, const GameFilePath& mark, std::string& text) {
  int folder = kWorkingFolder;
  if (int error = HoldGameFolder(game, folder)) return error;
  int handle = -1;
  if (int error = game.files.Open(folder, mark.inFolder, Access::kRead, handle)) return error;
  text.clear();
  char block[4096];
  int error = 0;
  for (;;) {
    std::size_t got = 0;
    error = game.files.Read(handle, block, sizeof block, got);
    if (error != 0 || got == 0) break;
    text.append(block, got);
    if (text.size() > kLongestMark) break;
  }
  game.files.Close(handle);
  return error;
}

// Takes one "<length> <name>\r\n" from the front of `text`.
std::optional<std::string> TakeName(std::string_view& text) {
  std::size_t length = 0;
  std::size_t i = 0;
  for (; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i) {
    length = length * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  if (i == 0 || i >= text.size() || text[i] != ' ') return std::nullopt;
  text.remove_prefix(i + 1);
  if (text.size() < length + kLineEnd.size() || text.substr(length, kLineEnd.size()) != kLineEnd) {
    return std::nullopt;
  }
  std::string name(text.substr(0, length));
  text.remove_prefix(length + kLineEnd.size());
  return name;
}

// Whether `name` is an entry of the group's folder, and none of the names
// the group uses for itself.
bool IsTargetOf(const FileGroup& group, const std::string& name) {
  const std::string& folder = group.folder.inFolder;
  std::string_view leaf = name;
  if (folder != ".") {
    if (!name.starts_with(folder + "/")) return false;
    leaf.remove_prefix(folder.size() + 1);
  }
  if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string_view::npos) {
    return false;
  }
  if (name == group.mark.inFolder) return false;
  for (const GameFilePath& temporary : group.temporaries) {
    if (name == temporary.inFolder) return false;
  }
  return true;
}

// The renames that a whole mark lists, each from one of the group's
// temporaries to an entry of its folder; nullopt for anything else.
std::optional<std::vector<Rename>> ParseMark(const Game& game, const FileGroup& group,
                                             std::string_view text) {
  auto takeLine = [&text](std::string_view line) {
    if (!text.starts_with(line) || text.substr(line.size(), kLineEnd.size()) != kLineEnd) {
      return false;
    }
    text.remove_prefix(line.size() + kLineEnd.size());
    return true;
  };
  if (!takeLine(kMarkHeader)) return std::nullopt;
  std::vector<Rename> renames;
  while (!takeLine(kMarkEnd)) {
    std::optional<std::string> from = TakeName(text);
    std::optional<std::string> to = from ? TakeName(text) : std::nullopt;
    if (!to || !IsTargetOf(group, *to)) return std::nullopt;
    const GameFilePath* temporary = nullptr;
    for (const GameFilePath& candidate : group.temporaries) {
      if (candidate.inFolder == *from) temporary = &candidate;
    }
    if (temporary == nullptr) return std::nullopt;
    std::string shown = GameFolderPath(game.state.gameFolder) + "/" + *to;
    renames.push_back({*temporary, {std::move(shown), std::move(*to)}});
  }
  if (!text.empty()) return std::nullopt;
  return renames;
}

// EISDIR when a folder has the target's name, else 0.
int CheckReplaceable(Game& game, const GameFilePath& target) {
  int folder = kWorkingFolder;
  if (int error = HoldGameFolder(game, folder)) return error;
  int handle = -1;
  int error = game.files.Open(folder, target.inFolder, Access::kRead, handle);
  if (error == 0) game.files.Close(handle);
  return error == EISDIR ? EISDIR : 0;
}

void WriteName(GameFile& mark, std::string_view name) {
  mark.WriteLine(std::to_string(name.size()) + " " + std::string(name));
}

// The renames of a committed group, then the mark's removal. A temporary
// that is gone was renamed already. The mark goes only once the renames are
// known to be on the disk: a whole mark left behind costs nothing later.
int FinishRenames(Game& game, const FileGroup& group, const std::vector<Rename>& renames) {
  int failed = 0;
  for (const Rename& rename : renames) {
    int error = RenameGameFile(game, rename.from, rename.to);
    if (error != 0 && error != ENOENT && failed == 0) failed = error;
  }
  if (failed != 0) return failed;
  if (group.durable && SyncGameFolder(game, group.folder) != 0) return 0;
  if (RemoveGameFile(game, group.mark) != 0) return 0;
  if (group.durable) SyncGameFolder(game, group.folder);
  return 0;
}

// Takes the mark back when an install fails before its point of no return.
// A mark that may still be there (or, for a durable group, on the disk)
// keeps the temporaries it names, so that it never names only some of them.
class MarkGuard {
 public:
  MarkGuard(Game& game, const FileGroup& group, const std::vector<FileReplacement*>& members)
      : game_(game), group_(group), members_(members) {}
  ~MarkGuard() {
    if (committed_) return;
    int error = RemoveGameFile(game_, group_.mark);
    if (error == ENOENT) return;  // it was never made
    if (error == 0 && group_.durable) error = SyncGameFolder(game_, group_.folder);
    if (error != 0) {
      for (FileReplacement* member : members_) member->KeepTemporary();
    }
  }
  MarkGuard(const MarkGuard&) = delete;
  MarkGuard& operator=(const MarkGuard&) = delete;
  void Commit() { committed_ = true; }

 private:
  Game& game_;
  const FileGroup& group_;
  const std::vector<FileReplacement*>& members_;
  bool committed_ = false;
};

}  // namespace

FileGroup SavedGameGroup(std::string_view gameFolder) {
  return {SavesFolderPath(gameFolder),
          SavesMarkPath(gameFolder),
          {SaveTemporaryPath(gameFolder, "inv"), SaveTemporaryPath(gameFolder, "tim"),
           SaveTemporaryPath(gameFolder, "sav")},
          true};
}

FileGroup StateFilesGroup(std::string_view gameFolder) {
  return {{GameFolderPath(gameFolder), "."},
          StateFilesMarkPath(gameFolder),
          {InventoryTemporaryPath(gameFolder), TimerTemporaryPath(gameFolder)},
          false};
}

int InstallGroup(Game& game, const FileGroup& group, const std::vector<FileReplacement*>& members) {
  // Failures before the point of no return name the group's folder.
  auto failOn = [&](int error) {
    if (error != 0) Fail(game, FailureCodeFromErrno(error), group.folder.shown);
  };
  std::vector<Rename> renames;
  for (FileReplacement* member : members) {
    member->Finish(group.durable);
    renames.push_back({member->temporary(), member->target()});
    // A rename can replace anything but a folder: one in a target's place
    // would make the install fail past its point of no return.
    if (int error = CheckReplaceable(game, member->target())) {
      Fail(game, FailureCodeFromErrno(error), member->target().shown);
    }
  }
  if (group.durable) failOn(SyncGameFolder(game, group.folder));
  {
    MarkGuard guard(game, group, members);
    GameFile mark(game, {group.folder.shown, group.mark.inFolder}, Access::kCreate);
    mark.WriteLine(kMarkHeader);
    for (const Rename& rename : renames) {
      WriteName(mark, rename.from.inFolder);
      WriteName(mark, rename.to.inFolder);
    }
    mark.WriteLine(kMarkEnd);
    mark.Close(group.durable);
    if (group.durable) failOn(SyncGameFolder(game, group.folder));
    guard.Commit();
  }
  // From here on the temporaries belong to the mark.
  for (FileReplacement* member : members) member->KeepTemporary();
  int error = FinishRenames(game, group, renames);
  if (error != 0) error = FinishRenames(game, group, renames);
  return error;
}

int CompletePendingGroup(Game& game, const FileGroup& group) {
  std::string text;
  int error = ReadMark(game, group.mark, text);
  if (error == 0) {
    if (std::optional<std::vector<Rename>> renames = ParseMark(game, group, text)) {
      return FinishRenames(game, group, *renames);
    }
  } else if (error != ENOENT && error != ELOOP) {
    return error;  // a mark that cannot be read may be whole: nothing is touched
  }
  // No whole mark: no rename was begun, and nothing is pending. What is left
  // is tidied away; what cannot be is harmless, as every install makes its
  // temporaries and its mark anew. A mark that is a link is none of ours.
  if (error != ENOENT) RemoveGameFile(game, group.mark);
  for (const GameFilePath& temporary : group.temporaries) RemoveGameFile(game, temporary);
  return 0;
}

}  // namespace korqun
