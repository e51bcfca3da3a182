// A file system that notes every change made through it (a file opened to
// be written, a rename, a removal), so that a host keeping the running game
// copies the state files only after a turn that may have changed them,
// without reading them every turn. Every other call is handed on unchanged
// (ForwardingFileSystem).
#pragma once

#include "files/file_system.h"

namespace korqun {

class WriteWatch final : public ForwardingFileSystem {
 public:
  explicit WriteWatch(FileSystem& files) : ForwardingFileSystem(files) {}

  // Whether anything may have changed since the last call.
  bool TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
  }

  using FileSystem::Open;
  using FileSystem::Remove;
  using FileSystem::Rename;
  int Open(int folder, const std::string& path, Access access, int& handle) override {
    if (access != Access::kRead) changed_ = true;
    return files_.Open(folder, path, access, handle);
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    changed_ = true;
    return files_.Rename(folder, from, to);
  }
  int Remove(int folder, const std::string& path) override {
    changed_ = true;
    return files_.Remove(folder, path);
  }

 private:
  bool changed_ = true;
};

}  // namespace korqun
