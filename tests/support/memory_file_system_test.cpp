// The test file system behaves as the real one does where the interpreter
// relies on it, and its faults hit exactly the call they name.
#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korqun {
namespace {

std::string ReadAll(FileSystem& files, int handle) {
  std::string content;
  char buffer[4];
  for (std::size_t got = 1; got != 0;) {
    EXPECT_EQ(files.Read(handle, buffer, sizeof buffer, got), 0);
    content.append(buffer, got);
  }
  return content;
}

TEST(MemoryFileSystemTest, HandlesKeepTheirFileAsPosixHandlesDo) {
  MemoryFileSystem files;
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
  ASSERT_EQ(files.Rewind(reading), 0);
  ASSERT_EQ(files.Remove("./g/inv.qun"), 0);
  EXPECT_EQ(ReadAll(files, reading), "old\r\n");
  EXPECT_EQ(files.Close(reading), 0);
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_EQ(files.FilesIn("g"), (std::map<std::string, std::string>{}));
  int appending = -1;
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
  EXPECT_EQ(files.OpenHandles(), 0);
}

TEST(MemoryFileSystemTest, FailsTheNthQualifyingCallOnceAndRecordsEveryCall) {
  MemoryFileSystem files;
  files.AddFolder("g/SAVES");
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
  EXPECT_EQ(files.File("g/SAVES/A.inv"), "135");
  ASSERT_TRUE(files.Injected());
  EXPECT_EQ(files.InjectedCall().path, "g/SAVES/A.inv");

  std::vector<std::string> order;
  for (const RecordedCall& call : files.Calls()) {
    order.push_back(std::string(FileCallName(call.call)) + (call.result != 0 ? "!" : "") + " " +
                    call.path);
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "open g/SAVES/A.inv", "open g/inv.qun", "write g/SAVES/A.inv", "write g/inv.qun",
                "write g/SAVES/A.inv", "write! g/SAVES/A.inv", "write g/SAVES/A.inv",
                "close g/SAVES/A.inv", "close g/inv.qun", "sync folder g/SAVES"}));
  EXPECT_EQ(files.Count(FileCall::kWrite), 5);
}

}  // namespace
}  // namespace korqun
