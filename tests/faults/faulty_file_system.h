// A file system for tests that fails one chosen call: the Nth call of one
// kind (open, read, write, ...) returns a chosen errno value and does nothing
// else; every other call goes to the wrapped file system. It also counts the
// calls of each kind, so that a test can walk through every failure point of
// a run in turn.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "gamefiles/file_system.h"

namespace korqun::testing {

enum class FaultKind { kOpen, kRead, kWrite, kSync, kClose, kRename, kRemove, kCount };

inline constexpr std::array<std::string_view, static_cast<std::size_t>(FaultKind::kCount)>
    kFaultKindNames{"open", "read", "write", "sync", "close", "rename", "remove"};

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = RealFileSystem()) : inner_(inner) {}

  // Makes call number `ordinal` (from 1) of `kind` fail with `error`.
  void FailCall(FaultKind kind, int ordinal, int error) {
    kind_ = kind;
    ordinal_ = ordinal;
    error_ = error;
  }
  // Called after every call that may change a file (for snapshots).
  void OnChange(std::function<void()> observer) { observer_ = std::move(observer); }
  int Calls(FaultKind kind) const { return calls_[static_cast<std::size_t>(kind)]; }
  bool Injected() const { return injected_; }
  // The path of the failed call (the file's path for calls on an open file).
  const std::string& InjectedPath() const { return injectedPath_; }

  int Open(const std::string& path, Access access, int& handle) override {
    if (Hit(FaultKind::kOpen, path)) return error_;
    int result = inner_.Open(path, access, handle);
    if (result == 0) paths_[handle] = path;
    if (access != Access::kRead) Changed();
    return result;
  }
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    if (Hit(FaultKind::kRead, PathOf(handle))) return error_;
    return inner_.Read(handle, buffer, size, got);
  }
  int Rewind(int handle) override { return inner_.Rewind(handle); }
  int Write(int handle, std::string_view data) override {
    if (Hit(FaultKind::kWrite, PathOf(handle))) return error_;
    int result = inner_.Write(handle, data);
    Changed();
    return result;
  }
  int Sync(int handle) override {
    if (Hit(FaultKind::kSync, PathOf(handle))) return error_;
    return inner_.Sync(handle);
  }
  int Close(int handle) override {
    std::string path = PathOf(handle);
    paths_.erase(handle);
    int result = inner_.Close(handle);  // the handle is gone either way
    Changed();
    return Hit(FaultKind::kClose, path) ? error_ : result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Hit(FaultKind::kRename, to)) return error_;
    int result = inner_.Rename(from, to);
    Changed();
    return result;
  }
  int Remove(const std::string& path) override {
    if (Hit(FaultKind::kRemove, path)) return error_;
    int result = inner_.Remove(path);
    Changed();
    return result;
  }
  int SyncFolder(const std::string& path) override { return inner_.SyncFolder(path); }

 private:
  void Changed() {
    if (observer_) observer_();
  }
  bool Hit(FaultKind kind, const std::string& path) {
    int count = ++calls_[static_cast<std::size_t>(kind)];
    if (kind != kind_ || count != ordinal_) return false;
    injected_ = true;
    injectedPath_ = path;
    return true;
  }
  std::string PathOf(int handle) const {
    auto it = paths_.find(handle);
    return it == paths_.end() ? std::string() : it->second;
  }

  FileSystem& inner_;
  FaultKind kind_ = FaultKind::kCount;
  int ordinal_ = 0;
  int error_ = 0;
  std::array<int, static_cast<std::size_t>(FaultKind::kCount)> calls_{};
  std::map<int, std::string> paths_;
  bool injected_ = false;
  std::string injectedPath_;
  std::function<void()> observer_;
};

}  // namespace korqun::testing
