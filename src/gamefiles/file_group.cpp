#include "gamefiles/file_group.h"

#include <cerrno>
#include <optional>
#include <string>

#include "gamefiles/failure.h"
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

// The mark's content: 0 with `text`, or the errno of the open or a read
// (ENOENT when there is none; EISDIR, EINVAL or ELOOP when a folder, another
// kind of entry or a link has its name).
int ReadMark(Game& game, const GameFilePath& mark, std::string& text) {
  int error = 0;
  GameFile file(game, mark, error);
  if (error != 0) return error;
  text.clear();
  error = file.ReadBytes(text, kLongestMark);
  // Too long to be one: read as nothing, which no whole mark is.
  if (error == EFBIG) {
    text.clear();
    error = 0;
  }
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

// The NAME of `target` as a target of the group's temporary `member`
// (file_group.h), or nullopt when it is no such target.
std::optional<std::string> TargetName(const FileGroup& group, std::size_t member,
                                      std::string_view target) {
  const std::string& folder = group.folder.inFolder;
  const std::string_view end = group.targetEnds[member];
  if (folder != ".") {
    if (!target.starts_with(folder) || target.substr(folder.size(), 1) != "/") return std::nullopt;
    target.remove_prefix(folder.size() + 1);
  }
  if (!target.ends_with(end)) return std::nullopt;
  target.remove_suffix(end.size());
  if (group.named ? !IsValidSaveName(target) : !target.empty()) return std::nullopt;
  return std::string(target);
}

// The renames that a whole mark lists, each from one of the group's
// temporaries to the target that belongs to it, all of one NAME; nullopt for
// anything else, which no install makes.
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
  std::vector<bool> listed(group.temporaries.size(), false);
  std::optional<std::string> name;
  while (!takeLine(kMarkEnd)) {
    std::optional<std::string> from = TakeName(text);
    std::optional<std::string> to = from ? TakeName(text) : std::nullopt;
    if (!to) return std::nullopt;
    std::size_t member = 0;
    while (member < group.temporaries.size() && group.temporaries[member].inFolder != *from) {
      ++member;
    }
    if (member == group.temporaries.size() || listed[member]) return std::nullopt;
    listed[member] = true;
    std::optional<std::string> target = TargetName(group, member, *to);
    if (!target || (name && *name != *target)) return std::nullopt;
    name = std::move(target);
    std::string shown = GameFolderPath(game.state.gameFolder) + "/" + *to;
    renames.push_back({group.temporaries[member], {std::move(shown), std::move(*to)}});
  }
  if (!text.empty() || renames.empty()) return std::nullopt;
  if (group.named && renames.size() != group.temporaries.size()) return std::nullopt;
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

PendingGroup Left(int error, bool targetsWhole, FailureCode code, std::string entry) {
  return {error, targetsWhole, code, std::move(entry)};
}

// Empties a mark that cannot be removed, so that it commits nothing (on the
// disk, for a durable group); true once done.
bool EmptyMark(Game& game, const FileGroup& group) {
  int folder = kWorkingFolder;
  int handle = -1;
  if (HoldGameFolder(game, folder) != 0 ||
      game.files.Open(folder, group.mark.inFolder, Access::kWrite, handle) != 0) {
    return false;
  }
  int error = group.durable ? game.files.Sync(handle) : 0;
  if (int closed = game.files.Close(handle); error == 0) error = closed;
  return error == 0;
}

// Takes this install's mark back after a failure before its point of no
// return, before the failure is reported. A mark that may still be there
// (or, for a durable group, on the disk) and may commit the install keeps
// the temporaries it names, so that it never names only some of them.
void TakeBackMark(Game& game, const FileGroup& group,
                  const std::vector<FileReplacement*>& members) {
  int error = RemoveGameFile(game, group.mark);
  const bool gone = error == 0 || error == ENOENT;
  if (gone ? !group.durable || SyncGameFolder(game, group.folder) == 0 : EmptyMark(game, group)) {
    return;
  }
  for (FileReplacement* member : members) member->KeepTemporary();
}

// The renames of a committed group, then the mark's removal. A temporary
// that is gone was renamed already. The mark goes only once the renames are
// known to be on the disk; a mark that stays keeps the next install of the
// group from beginning.
PendingGroup FinishRenames(Game& game, const FileGroup& group, const std::vector<Rename>& renames) {
  PendingGroup left;
  for (const Rename& rename : renames) {
    int error = RenameGameFile(game, rename.from, rename.to);
    if (error != 0 && error != ENOENT && left.error == 0) {
      left = Left(error, false, FailureCodeFromErrno(error), rename.to.shown);
    }
  }
  if (left.error != 0) return left;
  if (group.durable) {
    if (int error = SyncGameFolder(game, group.folder)) {
      return Left(error, true, FailureCodeFromErrno(error), group.folder.shown);
    }
  }
  if (int error = RemoveGameFile(game, group.mark); error != 0 && error != ENOENT) {
    // Its renames are made: emptied, it can rename no later temporaries.
    EmptyMark(game, group);
    return Left(error, true, RemovalFailureCode(error), group.mark.shown);
  }
  // The next install syncs the folder before its own mark is made, which
  // puts this removal on the disk too.
  if (group.durable) SyncGameFolder(game, group.folder);
  return left;
}

// The mark's content (file_group.h).
std::string MarkText(const std::vector<Rename>& renames) {
  std::string text;
  auto line = [&text](std::string_view content) {
    text.append(content);
    text.append(kLineEnd);
  };
  auto name = [&line](std::string_view entry) {
    line(std::to_string(entry.size()) + " " + std::string(entry));
  };
  line(kMarkHeader);
  for (const Rename& rename : renames) {
    name(rename.from.inFolder);
    name(rename.to.inFolder);
  }
  line(kMarkEnd);
  return text;
}

// Whether the error of a call on an entry of the group's folder says that
// the folder itself is not there or is reached through a link: then the
// group holds nothing, and its installs fail as they begin.
bool FolderUnusable(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

}  // namespace

FileGroup SavedGameGroup(std::string_view gameFolder) {
  return {SavesFolderPath(gameFolder),
          SavesMarkPath(gameFolder),
          {SaveTemporaryPath(gameFolder, "inv"), SaveTemporaryPath(gameFolder, "tim"),
           SaveTemporaryPath(gameFolder, "sav")},
          {".inv", ".tim", ".sav"},
          true,
          true};
}

int InstallGroup(Game& game, const FileGroup& group, const std::vector<FileReplacement*>& members) {
  // Failures before the point of no return name the group's folder, by the
  // label of the operation that installs the members.
  const std::string label = members.empty() ? std::string() : members.front()->target().label;
  auto failOn = [&](int error) {
    if (error != 0) Fail(game, FailureCodeFromErrno(error), group.folder.shown, label, error);
  };
  std::vector<Rename> renames;
  for (FileReplacement* member : members) {
    member->Finish(group.durable);
    renames.push_back({member->temporary(), member->target()});
    // A rename can replace anything but a folder: one in a target's place
    // would make the install fail past its point of no return.
    if (int error = CheckReplaceable(game, member->target())) {
      Fail(game, FailureCodeFromErrno(error), member->target().shown, label);
    }
  }
  if (group.durable) failOn(SyncGameFolder(game, group.folder));
  int folder = kWorkingFolder;
  failOn(HoldGameFolder(game, folder));
  // The mark is made new, in place of whatever had its name; until it is
  // made nothing names the temporaries, and a failure removes them.
  int handle = -1;
  int error = game.files.Open(folder, group.mark.inFolder, Access::kCreate, handle);
  if (error == EEXIST) {
    error = ClearOwnName(game, group.mark);
    if (error != 0) Fail(game, RemovalFailureCode(error), group.mark.shown, label, error);
    error = game.files.Open(folder, group.mark.inFolder, Access::kCreate, handle);
  }
  failOn(error);
  // Written with the seam's own calls: a failure takes the mark back before
  // it is reported, so that no moment of the report has it whole.
  error = game.files.Write(handle, MarkText(renames));
  if (error == 0 && group.durable) error = game.files.Sync(handle);
  if (int closed = game.files.Close(handle); error == 0) error = closed;
  if (error == 0 && group.durable) error = SyncGameFolder(game, group.folder);
  if (error != 0) {
    TakeBackMark(game, group, members);
    failOn(error);
  }
  // From here on the temporaries belong to the mark.
  for (FileReplacement* member : members) member->KeepTemporary();
  PendingGroup left = FinishRenames(game, group, renames);
  if (!left.targetsWhole) left = FinishRenames(game, group, renames);
  return left.targetsWhole ? 0 : left.error;
}

PendingGroup CompletePendingGroup(Game& game, const FileGroup& group) {
  std::string text;
  int error = ReadMark(game, group.mark, text);
  if (error == 0) {
    if (std::optional<std::vector<Rename>> renames = ParseMark(game, group, text)) {
      PendingGroup left = FinishRenames(game, group, *renames);
      // A temporary the mark does not name is no part of its install.
      if (left.error == 0) {
        for (const GameFilePath& temporary : group.temporaries) ClearOwnName(game, temporary);
      }
      return left;
    }
  } else if (!FolderUnusable(error) && error != EISDIR && error != EINVAL) {
    // A mark that cannot be read may be whole: nothing is touched.
    return Left(error, false, FailureCode::kNotRead, group.mark.shown);
  }
  // No whole mark: no rename was begun, and nothing is pending. What is left
  // is taken away, whatever has the names; a mark that is a link or another
  // kind of entry is none of ours. A temporary that stays is harmless, as
  // every install makes its temporaries anew; a mark that stays is not.
  PendingGroup left;
  if (error != ENOENT) {
    int cleared = ClearOwnName(game, group.mark);
    if (cleared != 0 && !FolderUnusable(cleared)) {
      left = Left(cleared, true, RemovalFailureCode(cleared), group.mark.shown);
    }
  }
  for (const GameFilePath& temporary : group.temporaries) ClearOwnName(game, temporary);
  return left;
}

}  // namespace korqun
