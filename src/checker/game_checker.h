// Checks a whole game folder: the descriptor, every room that can be reached
// or stands in the rooms folder, the global action file, the timers and the
// SAVES folder. Nothing in the folder is written.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/source_file.h"
#include "script/block_commands.h"

namespace korqun::check {

class GameChecker {
 public:
  GameChecker(std::string folder, Findings& findings);
  void Run();

 private:
  // Where the labels of a file stand and where its sections begin.
  struct Label {
    std::string text;
    std::size_t script;  // index of the label line among the script lines
  };
  struct BlockFile {
    std::optional<std::size_t> actionSection;
    std::optional<std::size_t> timerSection;
    std::vector<Label> labels;
  };
  // A timer started by a line, with the room whose file is open when it
  // fires (empty when that depends on where the player is).
  struct TimerStart {
    std::string name;
    std::string room;
    std::string path;
    std::size_t line;
    std::string text;
  };
  enum class FileKind { kRoom, kGlobalActions };

  void Report(const std::string& path, std::size_t line, std::string message);
  std::optional<SourceFile> Read(const std::string& path, bool reportMissing);
  bool HasLfLineEnds(const SourceFile& file);

  void CheckDescriptor();
  void CheckRoom(const std::string& room);
  void CheckGlobalActions();
  void CheckRoomFolder();
  void CheckTimers();
  void CheckFolders();

  // Checks the first line against a header; false when it is not the header.
  bool CheckHeader(const SourceFile& file, std::string_view header, std::string_view what);
  // Checks a room name given by a line; queues the room when its file exists.
  // `what` names the line in the message.
  bool ReferToRoom(const std::string& path, std::size_t line, const std::string& what,
                   std::string_view room);

  // description_checks.cpp: marks the description's script lines in `inside`.
  void CheckDescription(const SourceFile& file, const std::string& room, std::vector<bool>& inside);
  // block_checks.cpp
  BlockFile CheckBlocks(const SourceFile& file, FileKind kind, const std::string& room,
                        const std::vector<bool>& skip);
  void CheckLabel(const SourceFile& file, FileKind kind, std::size_t index, const BlockFile& blocks,
                  std::map<std::string, std::size_t>& seen);
  // The first problem of a command line, or nothing.
  std::optional<std::string> CommandProblem(const BlockCommand& command, const SourceFile& file,
                                            std::size_t index, const std::string& room);

  std::string folder_;
  Findings& findings_;
  std::vector<std::string> roomQueue_;
  std::set<std::string> roomsQueued_;
  std::map<std::string, BlockFile> rooms_;
  std::optional<BlockFile> globalActions_;
  bool globalActionsExist_ = false;
  std::vector<TimerStart> timers_;
};

}  // namespace korqun::check
