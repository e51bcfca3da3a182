#include "saves/rollback.h"

#include <cerrno>
#include <string>
#include <vector>

namespace korqun {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// What a target held before its replacement was put in place.
struct KeptContent {
  enum class Old { kMissing, kUnknown, kContent };
  Old old = Old::kUnknown;
  std::string content;
};

KeptContent Keep(FileSystem& files, const std::string& path) {
  KeptContent kept;
  int handle = -1;
  int error = files.Open(path, Access::kRead, handle);
  if (error == ENOENT) kept.old = KeptContent::Old::kMissing;
  if (error != 0) return kept;
  kept.old = KeptContent::Old::kContent;
  std::string block(kReadBlock, '\0');
  for (;;) {
    std::size_t got = 0;
    if (files.Read(handle, block.data(), block.size(), got) != 0) {
      kept.old = KeptContent::Old::kUnknown;  // what cannot be read is left as the new file
      break;
    }
    if (got == 0) break;
    kept.content.append(block, 0, got);
  }
  files.Close(handle);
  return kept;
}

void PutBack(FileSystem& files, const FileReplacement& replacement, const KeptContent& kept) {
  switch (kept.old) {
    case KeptContent::Old::kUnknown:
      return;
    case KeptContent::Old::kMissing:
      files.Remove(replacement.target());
      return;
    case KeptContent::Old::kContent:
      break;
  }
  // The temporary has been renamed away, so its name is free for the old content.
  int handle = -1;
  if (files.Open(replacement.temporary(), Access::kWrite, handle) != 0) return;
  bool written = files.Write(handle, kept.content) == 0 && files.Sync(handle) == 0;
  written = files.Close(handle) == 0 && written;
  if (!written || files.Rename(replacement.temporary(), replacement.target()) != 0) {
    files.Remove(replacement.temporary());
  }
}

// Puts back, on the way out of a failed install, what was replaced so far.
class Rollback {
 public:
  Rollback(FileSystem& files, std::initializer_list<FileReplacement*> group)
      : files_(files), group_(group) {
    for (const FileReplacement* replacement : group_) {
      kept_.push_back(Keep(files_, replacement->target()));
    }
  }
  ~Rollback() {
    if (committed_) return;
    for (std::size_t i = 0; i < replaced_; ++i) PutBack(files_, *group_[i], kept_[i]);
  }
  Rollback(const Rollback&) = delete;
  Rollback& operator=(const Rollback&) = delete;

  void Install() {
    for (FileReplacement* replacement : group_) {
      replacement->Install();
      ++replaced_;
    }
    committed_ = true;
  }

 private:
  FileSystem& files_;
  std::vector<FileReplacement*> group_;
  std::vector<KeptContent> kept_;
  std::size_t replaced_ = 0;
  bool committed_ = false;
};

}  // namespace

void InstallTogether(FileSystem& files, std::initializer_list<FileReplacement*> group) {
  Rollback(files, group).Install();
}

}  // namespace korqun
