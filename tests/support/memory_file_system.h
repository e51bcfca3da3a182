// The file system every test runs the interpreter on: files and folders in
// memory, handles that keep their file while it is renamed over or removed
// (as POSIX handles do), and faults on demand. Each call is recorded with its
// path and result, so that a test can assert what was synced and in which
// order calls came, and any one call can be made to fail: the Nth call of a
// kind, counted only while a window is open and/or only on some paths.
//
// Paths are taken as the interpreter forms them, relative to the working
// directory: "./g/inv.qun" and "g/inv.qun" name the same file. The working
// directory itself always exists. Symbolic links and hard links behave as on
// a disk: a link is followed on a path from the working directory and never
// inside a held folder, and a file with two names is one file.
//
// It can also lose power: what has not been made durable by a sync is lost,
// cut short or kept, as a test chooses (AfterPowerCut).
//
// A new operation of the FileSystem seam gets a FileCall kind (a read at an
// offset is a read: kRead counts both), a name in FileCallName and a method
// that starts with Begin() and ends with Finish();
// one that changes a file or a folder's entries tells the power cuts of it
// (NoteWrite, NoteEntries) and one that makes them durable too.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace korqun {

enum class FileCall {
  kOpen,
  kRead,  // Read and ReadAt
  kWrite,
  kSync,
  kClose,
  kRename,
  kRemove,
  kRemoveFolder,
  kSyncFolder,
  kOpenFolder,
  kLockFolder,
  kCloseFolder,
  kMakeFolder,
  kInspectFolder,
  kRealPath,
  kListFolder,
  kIsFolder,
};
inline constexpr std::size_t kFileCallKinds = 17;
std::string_view FileCallName(FileCall call);

struct RecordedCall {
  FileCall call;
  // The path named, or the path a handle was opened with; for Rename the
  // target, its source being `from`. A path inside a held folder is recorded
  // after the path the folder was opened with ("./g" + "/" + "SAVES/A.inv").
  std::string path;
  std::string from;
  int result = 0;  // 0 or the errno value returned
  bool injected = false;
};

// A change made by a call that is not yet on the disk, as a power cut would
// find it (MemoryFileSystem::PendingChanges).
struct PendingChange {
  FileCall call;  // kOpen (a file made or emptied), kWrite, kRename, kRemove,
                  // kMakeFolder or kRemoveFolder
  std::string path;
};

// What reaches the disk of a pending change at a power cut. Only a write is
// ever cut short (its first half kept); a folder's entry is changed wholly or
// not at all.
enum class Survival { kLost, kCutShort, kWhole };

// One failing call: the nth of those that qualify (from 1) returns `error`;
// when `lasting`, every one after it too.
struct Fault {
  FileCall call;
  int nth = 1;
  int error = EIO;
  bool lasting = false;
  bool onlyInWindow = false;                           // counted only while the window is open
  std::function<bool(const std::string&)> paths = {};  // counted only on these paths; empty: all
};

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();
  // Moved, never copied: a copy would share the files of the original.
  MemoryFileSystem(MemoryFileSystem&&) = default;
  MemoryFileSystem& operator=(MemoryFileSystem&&) = default;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // What the file system holds. Adding a file or link makes its folders.
  void AddFolder(std::string_view path);
  void AddFile(std::string_view path, std::string content);
  // A symbolic link holding `target` (relative to the link's folder, or from
  // the working directory when it begins with "/").
  void AddLink(std::string_view path, std::string target);
  // A second name for an existing file.
  void AddHardLink(std::string_view existing, std::string_view path);
  // A folder below which nothing can be changed, as on read-only media:
  // every change fails with EROFS, and InspectFolder finds it not writable.
  void SetReadOnly(std::string_view folder) { readOnly_.insert(Normalise(folder)); }
  // A folder InspectFolder finds not writable, though no change is refused
  // there: a test sees whatever would be written all the same.
  void SetUnwritable(std::string_view folder) { unwritable_.insert(Normalise(folder)); }
  // A folder that belongs to another user (InspectFolder: not `own`).
  void SetForeign(std::string_view folder) { foreign_.insert(Normalise(folder)); }
  // A folder of the disk, copied in under `to`.
  void AddTree(const std::filesystem::path& from, std::string_view to);
  void Erase(std::string_view path);
  bool HasFolder(std::string_view path) const;
  // A file's content; nullopt when there is none (a link is no file here).
  std::optional<std::string> File(std::string_view path) const;
  bool HasLink(std::string_view path) const;
  // Every file below a folder ("" for all), by its path relative to it.
  std::map<std::string, std::string> FilesIn(std::string_view folder) const;

  // Each read hands back at most this many bytes (short reads).
  void SetReadChunk(std::size_t bytes) { chunk_ = bytes; }
  // Whether an open for reading tells the file's size, as the real one does.
  void SetSizeAtOpen(bool known) { sizeAtOpen_ = known; }

  // A fault fires once, unless it is lasting. SetFault puts one fault in
  // place of all others; AddFault arms one more.
  void SetFault(Fault fault);
  void AddFault(Fault fault);
  void ClearFaults() { faults_.clear(); }
  void OpenWindow() { windowOpen_ = true; }
  void CloseWindow() { windowOpen_ = false; }
  bool Injected() const { return injected_.has_value(); }
  const RecordedCall& InjectedCall() const { return *injected_; }

  // Called before each call is carried out (a fault decided), and after it.
  void BeforeCall(std::function<void(FileCall, const std::string& path)> hook) {
    before_ = std::move(hook);
  }
  void AfterCall(std::function<void(const RecordedCall&)> hook) { after_ = std::move(hook); }

  // Power cuts. What a test sets up (AddFile and the like) is on the disk
  // at once. After that a change is pending until it is made durable: the
  // bytes written to a file (or a file emptied) until a Sync on a handle of
  // it; a folder's entries made, renamed or removed until a SyncFolder of that
  // folder (a rename as one change). AfterPowerCut gives a new file system
  // holding what the disk would hold after a power cut at this moment: what
  // was durable, and of the pending changes, in their order, what `survival`
  // keeps of each; no handle, held folder, lock or fault, and everything in it
  // durable. An entry whose folder did not reach the disk is lost with it.
  std::vector<PendingChange> PendingChanges() const;
  MemoryFileSystem AfterPowerCut(
      const std::function<Survival(std::size_t, const PendingChange&)>& survival) const;
  // Every outcome of a power cut now, on a disk that may keep any of the
  // pending changes and lose the others (each write also cut short): each
  // combination, with a line that names what survived.
  void ForEachPowerCut(
      const std::function<void(MemoryFileSystem&, const std::string&)>& visit) const;
  // The outcomes on a disk that keeps its changes in their order: the first
  // k pending changes for each k, the next one cut short when it is a write.
  void ForEachOrderedPowerCut(
      const std::function<void(MemoryFileSystem&, const std::string&)>& visit) const;

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  int Count(FileCall call) const { return counts_[static_cast<std::size_t>(call)]; }
  int OpenHandles() const { return static_cast<int>(handles_.size()); }
  int HeldFolders() const { return static_cast<int>(heldFolders_.size()); }

  using FileSystem::Open;
  using FileSystem::Remove;
  using FileSystem::Rename;
  using FileSystem::SyncFolder;
  int OpenFolder(const std::string& path, int& folder) override;
  int CloseFolder(int folder) override;
  int OpenFolderIn(int folder, const std::string& path, int& opened) override;
  int MakeFolder(int folder, const std::string& path) override;
  int InspectFolder(int folder, FolderAccess& access) override;
  // "/" + the normalised path: the working directory is the root.
  int RealPath(const std::string& path, std::string& real) override;
  int IsFolder(const std::string& path, bool& isFolder) override;
  int ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override;
  int LockFolder(int folder) override;
  int Open(int folder, const std::string& path, Access access, int& handle) override;
  bool SizeAtOpen(int handle, std::uint64_t& size) override;
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override;
  int ReadAt(int handle, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t& got) override;
  int Write(int handle, std::string_view data) override;
  int Sync(int handle) override;
  int Close(int handle) override;
  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Remove(int folder, const std::string& path) override;
  int RemoveFolder(int folder, const std::string& path) override;
  int SyncFolder(int folder, const std::string& path) override;

 private:
  struct Handle {
    std::shared_ptr<std::string> data;  // the file, kept while the handle is open
    std::string path;
    Access access;
    std::size_t pos = 0;
  };

  struct HeldFolder {
    std::string path;  // as opened
    std::string real;  // normalised, links followed
  };

  // Records the call; returns the injected error, or 0 to carry it out.
  int Begin(FileCall call, const std::string& path, const std::string& from = {});
  int Finish(int result);
  Handle* Find(int handle);
  const std::string& PathOf(int handle) const;
  // The path a call names, as it is recorded.
  std::string Shown(int folder, const std::string& path) const;
  // The normalised path that `path` names from `folder`, links on the way
  // followed from the working directory and refused inside a held folder;
  // the last step is followed only when `followLast`. 0 or the errno.
  int Resolve(int folder, const std::string& path, bool followLast, std::string& normal) const;
  int ResolveFromWorking(const std::string& path, bool followLast, std::string& normal) const;
  // 0 when `path` names a place a file can be (its folder exists), else the errno.
  int CheckFolderOf(const std::string& normal) const;
  int NamesOf(const std::shared_ptr<std::string>& data) const;
  // EROFS when `normal` lies in a read-only folder, else 0.
  int CheckWritable(const std::string& normal) const;
  int HoldFolder(const std::string& path, const std::string& normal, int& folder);
  static std::string Normalise(std::string_view path);
  // The folder part of a normalised path: "" for a name in the working directory.
  static std::string FolderOf(const std::string& normal);

  std::map<std::string, std::shared_ptr<std::string>> files_;  // by normalised path
  std::map<std::string, std::string> links_;                   // symbolic links: their targets
  std::set<std::string> folders_;
  std::set<std::string> readOnly_;
  std::set<std::string> unwritable_;
  std::set<std::string> foreign_;
  std::map<int, Handle> handles_;
  std::map<int, HeldFolder> heldFolders_;
  std::map<std::string, int> locks_;  // locked folder -> the held folder that locks it
  int nextHandle_ = 3;
  std::size_t chunk_ = SIZE_MAX;
  bool sizeAtOpen_ = true;

  struct ArmedFault {
    Fault fault;
    int qualifying = 0;
    bool fired = false;
  };
  std::vector<ArmedFault> faults_;
  bool windowOpen_ = false;
  std::optional<RecordedCall> injected_;
  std::function<void(FileCall, const std::string&)> before_;
  std::function<void(const RecordedCall&)> after_;
  std::vector<RecordedCall> calls_;
  int counts_[kFileCallKinds] = {};

  // The disk under the power cuts (memory_file_system_power_cut.cpp).
  struct Entry {  // what a name holds
    enum class Kind { kNothing, kFile, kLink, kFolder } kind = Kind::kNothing;
    std::shared_ptr<std::string> file;
    std::string link;
  };
  struct EntryChange {
    std::string path;  // normalised
    Entry entry;
  };
  struct Pending {
    PendingChange change;
    std::vector<EntryChange> entries;   // an entry change (a rename: two)
    std::shared_ptr<std::string> file;  // a write: its file
    bool empties = false;               // the file emptied, else `bytes` written `at`
    std::size_t at = 0;
    std::string bytes;
  };
  struct Names {
    std::map<std::string, std::shared_ptr<std::string>> files;
    std::map<std::string, std::string> links;
    std::set<std::string> folders;
    void Set(const EntryChange& change);
  };
  // The entry a name holds now, as a change to make it so.
  EntryChange EntryNow(const std::string& normal) const;
  // Set-up: the name is on the disk as it is now, no change of it pending.
  void OnTheDisk(const std::string& normal);
  void NoteEntries(FileCall call, const std::string& shown, std::vector<EntryChange> entries);
  void NoteWrite(const std::shared_ptr<std::string>& file, const std::string& shown, bool empties,
                 std::size_t at, std::string_view bytes);
  void NoteSynced(const std::shared_ptr<std::string>& file);
  void NoteFolderSynced(const std::string& normal);
  Names disk_;  // the entries on the disk
  // The bytes on the disk of each file that has changed since its last sync,
  // or was made since (a new file's are none), by the file.
  std::map<const std::string*, std::pair<std::shared_ptr<std::string>, std::string>> diskBytes_;
  std::vector<Pending> pending_;
};

}  // namespace korqun
