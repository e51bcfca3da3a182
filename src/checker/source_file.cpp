#include "checker/source_file.h"

#include <string_view>

#include "files/file_system.h"
#include "files/line_reader.h"

namespace korqun::check {

std::optional<SourceFile> ReadSourceFile(const std::string& folder, const std::string& path,
                                         int& error) {
  FileSystem& files = RealFileSystem();
  int handle = -1;
  error = files.Open(folder + "/" + path, Access::kRead, handle);
  if (error != 0) return std::nullopt;
  SourceFile file{path, {}, {}};
  LineReader reader(files, handle);
  std::string_view line;
  std::uint64_t cut = 0;
  while (reader.NextLine(line)) {
    bool comment = IsCommentLine(line);
    if (!comment) file.script.push_back(file.lines.size());
    // The reader's count grows when it cuts a line; the length is then taken from the reader, not
    // from the shortened text.
    const bool wasCut = reader.LinesCut() != cut;
    cut = reader.LinesCut();
    file.lines.push_back({file.lines.size() + 1, std::string(line), comment,
                          wasCut ? reader.LastCutLength() : line.size()});
  }
  error = reader.error();
  files.Close(handle);
  if (error != 0) return std::nullopt;
  return file;
}

}  // namespace korqun::check
