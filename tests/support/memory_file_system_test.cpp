// The test file system behaves as the real one does where the interpreter
// relies on it, and its faults hit exactly the call they name.
#include "support/memory_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korqun {
namespace {

// Tests the in-memory file system first by itself, then under power cuts, then beside the real
// one. The first tests check handles, refusals and injected faults against fixed answers. The
// power cut test makes a few calls, cuts the power with a chosen fate for the pending changes, and
// compares the files left. The last test builds one tree twice, on the disk and in memory, and
// runs a single list of calls over both, so an answer that differs shows where the imitation
// departs from the original.
std::string ReadAll(FileSystem& files, int handle) {
  std::string content;
  char buffer[4];
  // got starts at 1 only to enter the loop; a read that yields nothing ends it. The small buffer
  // makes even "old\r\n" take more than one read.
  for (std::size_t got = 1; got != 0;) {
    EXPECT_EQ(files.Read(handle, buffer, sizeof buffer, got), 0);
    content.append(buffer, got);
  }
  return content;
}

// The same with reads at offsets, which leave the handle's place as it is.
std::string ReadAllAt(FileSystem& files, int handle) {
  std::string content;
  char buffer[4];
  for (std::size_t got = 1; got != 0;) {
    // The size read so far is the next offset, so this starts at 0 even when the handle itself
    // already stands at the end.
    EXPECT_EQ(files.ReadAt(handle, content.size(), buffer, sizeof buffer, got), 0);
    content.append(buffer, got);
  }
  return content;
}

TEST(MemoryFileSystemTest, HandlesKeepTheirFileAsPosixHandlesDo) {
  MemoryFileSystem files;
  // Added as "./g/inv.qun" and opened as "g/inv.qun": both spellings have to lead to the same
  // file.
  files.AddFile("./g/inv.qun", "old\r\n");
  int reading = -1;
  ASSERT_EQ(files.Open("g/inv.qun", Access::kRead, reading), 0);
  // A new version renamed over the file: the open handle still reads the old one.
  int writing = -1;
  ASSERT_EQ(files.Open("./g/tmpinv", Access::kWrite, writing), 0);
  ASSERT_EQ(files.Write(writing, "new\r\n"), 0);
  ASSERT_EQ(files.Close(writing), 0);
  ASSERT_EQ(files.Rename("./g/tmpinv", "./g/inv.qun"), 0);
  EXPECT_EQ(ReadAll(files, reading), "old\r\n");
  ASSERT_EQ(files.Remove("./g/inv.qun"), 0);
  EXPECT_EQ(ReadAllAt(files, reading), "old\r\n");  // from the start again
  EXPECT_EQ(files.Close(reading), 0);
  EXPECT_EQ(files.OpenHandles(), 0);
  // The handle could still read the content, but the folder must no longer list a name for it.
  EXPECT_EQ(files.FilesIn("g"), (std::map<std::string, std::string>{}));
  int appending = -1;
  // Opening to append creates the file when it is missing.
  ASSERT_EQ(files.Open("g/inv.qun", Access::kAppend, appending), 0);
  ASSERT_EQ(files.Write(appending, "a\r\n"), 0);
  ASSERT_EQ(files.Close(appending), 0);
  EXPECT_EQ(files.File("g/inv.qun"), "a\r\n");
}

TEST(MemoryFileSystemTest, RefusesWhatThePosixCallsRefuse) {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  files.AddFile("g/int.qun", "x");
  int handle = -1;
  // The calls run while the table is being built, from top to bottom; the loop below only compares
  // their results. In the path with a NUL, the length 5 keeps the bytes after the NUL, where a
  // plain literal would stop at "g/a".
  const struct {
    int result;
    int error;
  } cases[] = {
      {files.Open("g/missing", Access::kRead, handle), ENOENT},
      {files.Open("g/SAVES", Access::kRead, handle), EISDIR},
      {files.Open("g/nowhere/x.inv", Access::kWrite, handle), ENOENT},
      {files.Open("g/int.qun/x", Access::kWrite, handle), ENOTDIR},
      {files.Open("", Access::kRead, handle), EINVAL},
      {files.Open(std::string("g/a\0b", 5), Access::kWrite, handle), EINVAL},
      {files.Rename("g/missing", "g/other"), ENOENT},
      {files.Rename("g/int.qun", "h/int.qun"), ENOENT},
      {files.Remove("g/missing"), ENOENT},
      {files.SyncFolder("h/SAVES"), ENOENT},
      {files.SyncFolder("./g/SAVES"), 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, cases[i].error) << "case " << i;
  }
  // A refused open must not leave a handle behind.
  EXPECT_EQ(files.OpenHandles(), 0);
}

TEST(MemoryFileSystemTest, FailsTheNthQualifyingCallOnceAndRecordsEveryCall) {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
  // To count towards nth, a call has to meet all the conditions at once: be a write, fall inside
  // the window and have a matching path. Of the five writes below, "3" is thus the first and "4"
  // the second.
  files.SetFault(
      {.call = FileCall::kWrite,
       .nth = 2,
       .error = ENOSPC,
       .onlyInWindow = true,
       .paths = [](const std::string& path) { return path.find("SAVES") != path.npos; }});
  int save = -1;
  int other = -1;
  ASSERT_EQ(files.Open("g/SAVES/A.inv", Access::kWrite, save), 0);
  ASSERT_EQ(files.Open("g/inv.qun", Access::kWrite, other), 0);
  EXPECT_EQ(files.Write(save, "1"), 0);  // before the window: not counted
  files.OpenWindow();
  EXPECT_EQ(files.Write(other, "2"), 0);  // not on a matching path
  EXPECT_EQ(files.Write(save, "3"), 0);   // the first that qualifies
  EXPECT_FALSE(files.Injected());
  EXPECT_EQ(files.Write(save, "4"), ENOSPC);
  EXPECT_EQ(files.Write(save, "5"), 0);  // a fault fires once
  files.CloseWindow();
  EXPECT_EQ(files.Close(save), 0);
  EXPECT_EQ(files.Close(other), 0);
  EXPECT_EQ(files.SyncFolder("g/SAVES"), 0);
  // The failed write must not leave its "4" in the file, while the writes before and after it do
  // arrive.
  EXPECT_EQ(files.File("g/SAVES/A.inv"), "135");
  ASSERT_TRUE(files.Injected());
  EXPECT_EQ(files.InjectedCall().path, "g/SAVES/A.inv");

  std::vector<std::string> order;
  for (const RecordedCall& call : files.Calls()) {
    order.push_back(std::string(FileCallName(call.call)) + (call.result != 0 ? "!" : "") + " " +
                    call.path);
  }
  // The failed call is recorded in its place, marked "!", and the folder added during set-up does
  // not appear.
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "open g/SAVES/A.inv", "open g/inv.qun", "write g/SAVES/A.inv", "write g/inv.qun",
                "write g/SAVES/A.inv", "write! g/SAVES/A.inv", "write g/SAVES/A.inv",
                "close g/SAVES/A.inv", "close g/inv.qun", "sync folder g/SAVES"}));
  EXPECT_EQ(files.Count(FileCall::kWrite), 5);
}

// A power cut loses what no sync made durable: a file's bytes until it is
// synced, a folder's entries until the folder is; a write may also reach
// the disk in part.
TEST(MemoryFileSystemTest, APowerCutKeepsWhatWasSyncedAndWhatSurvived) {
  using Files = std::map<std::string, std::string>;
  // An ASSERT that fails in here leaves only this lambda: the failure is recorded, but the case
  // that called it goes on.
  auto write = [](MemoryFileSystem& files, const std::string& path, Access access,
                  const std::string& bytes, bool sync) {
    int handle = -1;
    ASSERT_EQ(files.Open(path, access, handle), 0);
    // Skipping the empty write leaves the emptying by the open as the only change of the bytes.
    if (!bytes.empty()) {
      ASSERT_EQ(files.Write(handle, bytes), 0);
    }
    if (sync) {
      ASSERT_EQ(files.Sync(handle), 0);
    }
    ASSERT_EQ(files.Close(handle), 0);
  };
  const Files old = {{"old", "old\r\n"}};
  // Each case gives the files left under three uniform fates. The last two differ only where bytes
  // were written and not synced, since a change of names cannot be cut in half.
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> calls;
    Files lost;  // what is left when every pending change is lost
    Files cut;   // ... when every write is cut short and every entry change kept
    Files whole;
  } cases[] = {
      {"a new file synced, its folder not",
       [&](MemoryFileSystem& files) { write(files, "g/new", Access::kCreate, "abcd", true); },
       old,
       {{"old", "old\r\n"}, {"new", "abcd"}},
       {{"old", "old\r\n"}, {"new", "abcd"}}},
      {"a new file, its folder synced, the file not",
       [&](MemoryFileSystem& files) {
         // The folder's sync makes the name durable but not the bytes, so losing the write leaves
         // an empty file. Cut short, 4 / 2 = 2 bytes remain: "ab".
         write(files, "g/new", Access::kWrite, "abcd", false);
         ASSERT_EQ(files.SyncFolder("g"), 0);
       },
       {{"old", "old\r\n"}, {"new", ""}},
       {{"old", "old\r\n"}, {"new", "ab"}},
       {{"old", "old\r\n"}, {"new", "abcd"}}},
      {"two appends, not synced",
       [&](MemoryFileSystem& files) {
         // The file has 5 bytes, so the first append ends at 9, where the second begins. The two
         // count as one change of 8 bytes, and cut short it keeps 4: one whole "more".
         write(files, "g/old", Access::kAppend, "more", false);
         write(files, "g/old", Access::kAppend, "more", false);
       },
       old,
       {{"old", "old\r\nmore"}},
       {{"old", "old\r\nmoremore"}}},
      {"emptied, not synced",
       [&](MemoryFileSystem& files) { write(files, "g/old", Access::kWrite, "", false); },
       old,
       {{"old", ""}},
       {{"old", ""}}},
      {"renamed over, the folder not synced",
       [&](MemoryFileSystem& files) {
         write(files, "g/tmp", Access::kWrite, "new", true);
         // Makes the name "tmp" durable, so that the rename is all that is pending. Losing it has
         // to bring back both files, and keeping it must remove "tmp" and replace "old" in one
         // step.
         ASSERT_EQ(files.SyncFolder("g"), 0);
         ASSERT_EQ(files.Rename("g/tmp", "g/old"), 0);
       },
       {{"old", "old\r\n"}, {"tmp", "new"}},
       {{"old", "new"}},
       {{"old", "new"}}},
      {"renamed over, the folder synced",
       [&](MemoryFileSystem& files) {
         write(files, "g/tmp", Access::kWrite, "new", true);
         ASSERT_EQ(files.Rename("g/tmp", "g/old"), 0);
         // One sync after the rename covers the creation of "tmp" as well, so every fate gives the
         // same result.
         ASSERT_EQ(files.SyncFolder("g"), 0);
       },
       {{"old", "new"}},
       {{"old", "new"}},
       {{"old", "new"}}},
      {"removed",
       [](MemoryFileSystem& files) { ASSERT_EQ(files.Remove("g/old"), 0); },
       old,
       {},
       {}},
      {"a synced file in a new folder that is not",
       [&](MemoryFileSystem& files) {
         // The entry "sub" belongs to "g", which is never synced. The file inside and its own
         // entry are durable, yet once "sub" is lost nothing leads to them.
         ASSERT_EQ(files.MakeFolder(kWorkingFolder, "g/sub"), 0);
         write(files, "g/sub/f", Access::kWrite, "f", true);
         ASSERT_EQ(files.SyncFolder("g/sub"), 0);
       },
       old,
       {{"old", "old\r\n"}, {"sub/f", "f"}},
       {{"old", "old\r\n"}, {"sub/f", "f"}}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.AddFile("g/old", "old\r\n");
    c.calls(files);
    // All pending changes of a case share one fate here. The cut leaves the original untouched, so
    // the same file system serves all three.
    for (Survival survival : {Survival::kLost, Survival::kCutShort, Survival::kWhole}) {
      const Files& expected = survival == Survival::kLost       ? c.lost
                              : survival == Survival::kCutShort ? c.cut
                                                                : c.whole;
      MemoryFileSystem after =
          files.AfterPowerCut([survival](std::size_t, const PendingChange&) { return survival; });
      EXPECT_EQ(after.FilesIn("g"), expected) << c.what << ", survival " << int(survival);
      // What outlived the cut is durable, so a second cut right after it could take nothing more.
      EXPECT_TRUE(after.PendingChanges().empty()) << c.what;
    }
  }

  // Every outcome is tried once: each entry change lost or kept, each write
  // also cut short; in order, a prefix of the changes.
  MemoryFileSystem files;
  files.AddFolder("g");
  write(files, "g/new", Access::kWrite, "abcd", false);
  // The new name is one change and its four bytes the other.
  ASSERT_EQ(files.PendingChanges().size(), 2u);
  std::set<Files> seen;
  int outcomes = 0;
  files.ForEachPowerCut([&](MemoryFileSystem& after, const std::string&) {
    ++outcomes;
    seen.insert(after.FilesIn("g"));
  });
  // Two fates of the name times three of the write make 6. The three without the name look alike,
  // which is why only four different results are seen.
  EXPECT_EQ(outcomes, 6);
  // The write without its file's entry leaves nothing.
  EXPECT_EQ(seen, (std::set<Files>{{}, {{"new", ""}}, {{"new", "ab"}}, {{"new", "abcd"}}}));
  std::vector<Files> ordered;
  files.ForEachOrderedPowerCut(
      [&](MemoryFileSystem& after, const std::string&) { ordered.push_back(after.FilesIn("g")); });
  // A vector, because the sequence matters too: nothing kept, the name, the name with half the
  // write, everything. The name itself is never cut short, so the first step has no such variant.
  EXPECT_EQ(ordered, (std::vector<Files>{{}, {{"new", ""}}, {{"new", "ab"}}, {{"new", "abcd"}}}));

  // A file with two names stays one file, and set-up is on the disk at once.
  MemoryFileSystem linked;
  linked.AddFile("g/inv.qun", "a");
  linked.AddHardLink("g/inv.qun", "h/other");
  MemoryFileSystem after =
      linked.AfterPowerCut([](std::size_t, const PendingChange&) { return Survival::kLost; });
  // Appending through one name must show under the other, which fails if the cut gives each name
  // its own copy.
  write(after, "h/other", Access::kAppend, "b", false);
  EXPECT_EQ(after.File("g/inv.qun"), "ab");
}

// The same tree on the disk and in memory, and the same calls on both: the
// answers must agree, so that what the tests show about links, hard links
// and locks holds for the real file system.
class TreeOnBoth {
 public:
  // Both trees are set up by hand, entry for entry. Anything added to one has to be added to the
  // other, or the answers differ for no fault of the file system.
  TreeOnBoth() {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart, and the removal that follows clears what
    // an earlier run with the same id may have left.
    root_ = fs::temp_directory_path() / ("korqun-fs-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "g" / "SAVES");
    fs::create_directories(root_ / "outside");
    fs::create_directories(root_ / "g" / "EMPTY");
    fs::create_directories(root_ / "g" / "FULL");
    Write(root_ / "g" / "FULL" / "x", "x");
    Write(root_ / "g" / "inv.qun", "a");
    Write(root_ / "outside" / "file", "secret");
    // A second name inside "g" for a file outside it: a write through this name would change the
    // outside file.
    fs::create_hard_link(root_ / "outside" / "file", root_ / "g" / "twice.qun");
    fs::create_symlink("inv.qun", root_ / "g" / "sl");
    // A relative target is resolved from the folder the link is in, so from "g" this leads to the
    // "outside" beside it.
    fs::create_symlink("../outside", root_ / "g" / "LINKED");
    fs::create_symlink("g", root_ / "gl");
    // The tree in memory uses the real root's full path, so the same strings can be passed to both
    // file systems.
    const std::string r = root_.string();
    memory.AddFile(r + "/g/inv.qun", "a");
    memory.AddFolder(r + "/g/SAVES");
    memory.AddFolder(r + "/g/EMPTY");
    memory.AddFile(r + "/g/FULL/x", "x");
    memory.AddFile(r + "/outside/file", "secret");
    memory.AddHardLink(r + "/outside/file", r + "/g/twice.qun");
    memory.AddLink(r + "/g/sl", "inv.qun");
    memory.AddLink(r + "/g/LINKED", "../outside");
    memory.AddLink(r + "/gl", "g");
  }
  // remove_all deletes links without following them.
  ~TreeOnBoth() { std::filesystem::remove_all(root_); }
  std::string Root() const { return root_.string(); }
  // Goes through a plain stream, not through the file system under test, and so shows what is
  // really on the disk.
  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  MemoryFileSystem memory;

 private:
  static void Write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  std::filesystem::path root_;
};

TEST(MemoryFileSystemTest, AnswersAsTheRealOneInsideAHeldFolder) {
  TreeOnBoth tree;
  struct Call {
    const char* what;
    std::function<int(FileSystem&, int held)> call;
    int error;
  };
  // Returns a call that closes what it managed to open, so that only the error is left to compare
  // and no handle stays behind.
  auto open = [](const char* path, Access access) {
    return [path, access](FileSystem& files, int held) {
      int handle = -1;
      int error = files.Open(held, path, access, handle);
      if (error == 0) files.Close(handle);
      return error;
    };
  };
  auto openIn = [](const char* path) {
    return [path](FileSystem& files, int held) {
      int opened = -1;
      int error = files.OpenFolderIn(held, path, opened);
      if (error == 0) files.CloseFolder(opened);
      return error;
    };
  };
  auto make = [](const char* path) {
    return [path](FileSystem& files, int held) { return files.MakeFolder(held, path); };
  };
  // The order matters, as each call finds the tree the earlier ones left. "made" is refused only
  // the second time, "sl" is opened before it is renamed, and "LINKED" serves several refusals
  // before it is removed.
  const Call calls[] = {
      {"a folder held from inside", openIn("SAVES"), 0},
      {"a link to a folder held from inside", openIn("LINKED"), ELOOP},
      {"a folder a step up held", openIn(".."), EINVAL},
      {"a folder made", make("made"), 0},
      {"a folder made twice", make("made"), EEXIST},
      {"a folder made in place of a link", make("LINKED"), EEXIST},
      {"a folder made through a link", make("LINKED/x"), ELOOP},
      {"a file", open("inv.qun", Access::kRead), 0},
      {"a link to a file", open("sl", Access::kRead), ELOOP},
      {"through a link to a folder", open("LINKED/file", Access::kRead), ELOOP},
      {"a step up", open("../outside/file", Access::kRead), EINVAL},
      {"a file with two names, to append", open("twice.qun", Access::kAppend), EMLINK},
      {"a file with two names, to empty", open("twice.qun", Access::kWrite), EMLINK},
      {"a file with two names, to read", open("twice.qun", Access::kRead), 0},
      {"a new file in place of a file", open("inv.qun", Access::kCreate), EEXIST},
      {"a new file in place of a link", open("sl", Access::kCreate), EEXIST},
      {"a new file", open("SAVES/new", Access::kCreate), 0},
      {"a folder", open("SAVES", Access::kRead), EISDIR},
      {"in a missing folder", open("nowhere/x", Access::kCreate), ENOENT},
      {"in a file", open("inv.qun/x", Access::kCreate), ENOTDIR},
      {"a folder removed as a file",
       [](FileSystem& f, int held) { return f.Remove(held, "EMPTY"); }, EISDIR},
      {"a file removed as a folder",
       [](FileSystem& f, int held) { return f.RemoveFolder(held, "inv.qun"); }, ENOTDIR},
      {"a link to a folder removed as a folder",
       [](FileSystem& f, int held) { return f.RemoveFolder(held, "LINKED"); }, ENOTDIR},
      {"a folder that holds a file removed",
       [](FileSystem& f, int held) { return f.RemoveFolder(held, "FULL"); }, ENOTEMPTY},
      {"an empty folder removed",
       [](FileSystem& f, int held) { return f.RemoveFolder(held, "EMPTY"); }, 0},
      {"a link renamed", [](FileSystem& f, int held) { return f.Rename(held, "sl", "moved"); }, 0},
      {"a link removed", [](FileSystem& f, int held) { return f.Remove(held, "LINKED"); }, 0},
      {"a folder synced", [](FileSystem& f, int held) { return f.SyncFolder(held, "SAVES"); }, 0},
      {"the held folder synced", [](FileSystem& f, int held) { return f.SyncFolder(held, ""); }, 0},
  };
  const std::string held = tree.Root() + "/gl";  // the game folder may be a link itself
  // The calls change the tree, so each file system goes through the list once, on its own copy.
  for (FileSystem* files :
       {static_cast<FileSystem*>(&RealFileSystem()), static_cast<FileSystem*>(&tree.memory)}) {
    const bool real = files == &RealFileSystem();
    int folder = -1;
    // The link "gl" is followed here, while links met below the held folder are refused with
    // ELOOP.
    ASSERT_EQ(files->OpenFolder(held, folder), 0);
    for (const Call& call : calls) {
      EXPECT_EQ(call.call(*files, folder), call.error)
          << call.what << (real ? " on the disk" : " in memory");
    }
    // From the working directory links are followed, as ever.
    int handle = -1;
    // "moved" is the renamed link "sl". It is still in the same folder, so its relative target
    // "inv.qun" is still found.
    EXPECT_EQ(files->Open(held + "/moved", Access::kRead, handle), 0);
    files->Close(handle);
    // One lock per folder, whoever holds it; it goes with the folder.
    int other = -1;
    // The same folder as the held one, reached without the link: the lock has to belong to the
    // folder, not to the path or the handle.
    ASSERT_EQ(files->OpenFolder(tree.Root() + "/g", other), 0);
    EXPECT_EQ(files->LockFolder(folder), 0);
    EXPECT_EQ(files->LockFolder(other), EWOULDBLOCK);
    EXPECT_EQ(files->CloseFolder(folder), 0);
    // Closing the first handle was enough to free the lock; there is no separate unlock.
    EXPECT_EQ(files->LockFolder(other), 0);
    EXPECT_EQ(files->CloseFolder(other), 0);
  }
  // The refused open of "twice.qun" for writing must fail before it empties anything, and removing
  // "LINKED" must take the link and not the folder it leads to.
  EXPECT_EQ(tree.Read("outside/file"), "secret");
  EXPECT_EQ(tree.memory.File(tree.Root() + "/outside/file"), "secret");
  // The rename has to move the link itself, not the file it points to.
  EXPECT_TRUE(tree.memory.HasLink(tree.Root() + "/g/moved"));
  EXPECT_EQ(tree.memory.HeldFolders(), 0);
}
}  // namespace
}  // namespace korqun
