#include "saves/rollback.h"

#include <cerrno>

namespace korqun {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

}  // namespace

ReplacementRollback::ReplacementRollback(FileSystem& files, std::vector<Target> targets)
    : files_(files), targets_(std::move(targets)) {
  for (const Target& target : targets_) {
    Kept kept;
    int handle = -1;
    int error = files_.Open(target.path, Access::kRead, handle);
    if (error == ENOENT) {
      kept.old = Old::kMissing;
    } else if (error == 0) {
      kept.old = Old::kContent;
      char block[kReadBlock];
      for (;;) {
        std::size_t got = 0;
        if (files_.Read(handle, block, sizeof block, got) != 0) {
          kept.old = Old::kUnknown;  // what cannot be read is left as the new file
          break;
        }
        if (got == 0) break;
        kept.content.append(block, got);
      }
      files_.Close(handle);
    }
    kept_.push_back(std::move(kept));
  }
}

ReplacementRollback::~ReplacementRollback() {
  if (committed_) return;
  for (std::size_t i = 0; i < replaced_ && i < targets_.size(); ++i) PutBack(targets_[i], kept_[i]);
}

void ReplacementRollback::PutBack(const Target& target, const Kept& kept) {
  switch (kept.old) {
    case Old::kUnknown:
      return;
    case Old::kMissing:
      files_.Remove(target.path);
      return;
    case Old::kContent:
      break;
  }
  int handle = -1;
  if (files_.Open(target.temporary, Access::kWrite, handle) != 0) return;
  bool written = files_.Write(handle, kept.content) == 0 && files_.Sync(handle) == 0;
  written = files_.Close(handle) == 0 && written;
  if (!written || files_.Rename(target.temporary, target.path) != 0) {
    files_.Remove(target.temporary);
  }
}

}  // namespace korqun
