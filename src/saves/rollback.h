// Files replaced as one group (a saved game's three files, the inventory and
// timer files of a loaded game). The renames that put the new files in place
// are made one after another; when one of them fails, the files already
// replaced get their old content back, so that the group is all old or all
// new.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gamefiles/file_system.h"

namespace korqun {

class ReplacementRollback {
 public:
  struct Target {
    std::string path;
    std::string temporary;  // free for the rollback once the target is in place
  };

  // Keeps the targets' present content in memory.
  ReplacementRollback(FileSystem& files, std::vector<Target> targets);
  // Puts back what the targets held, for those replaced so far, unless the
  // whole group was committed.
  ~ReplacementRollback();
  ReplacementRollback(const ReplacementRollback&) = delete;
  ReplacementRollback& operator=(const ReplacementRollback&) = delete;

  // The next target, in the order given, is in place.
  void Replaced() { ++replaced_; }
  void Commit() { committed_ = true; }

 private:
  enum class Old { kMissing, kUnknown, kContent };
  struct Kept {
    Old old = Old::kUnknown;
    std::string content;
  };

  void PutBack(const Target& target, const Kept& kept);

  FileSystem& files_;
  std::vector<Target> targets_;
  std::vector<Kept> kept_;
  std::size_t replaced_ = 0;
  bool committed_ = false;
};

}  // namespace korqun
