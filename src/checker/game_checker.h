// Checks a whole game folder: the descriptor, every room that can be reached
// or stands in the rooms folder, the global action file, the timers, the
// items, the ways between the rooms and the SAVES folder. Nothing in the
// folder is written.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/game_model.h"
#include "checker/near_names.h"
#include "checker/source_file.h"
#include "script/block_commands.h"

namespace korqun::check {

class GameChecker {
 public:
  GameChecker(std::string folder, Findings& findings);
  void Run();
  // What the run learnt about the game.
  const GameModel& model() const { return model_; }

 private:
  enum class FileKind { kRoom, kGlobalActions };
  // The lines that give, test or take an item.
  struct ItemUse {
    std::string path;
    std::size_t line;
    std::string text;
  };

  void Report(const std::string& path, std::size_t line, std::string message,
              Severity severity = Severity::kProblem);
  std::optional<SourceFile> Read(const std::string& path, bool reportMissing);
  bool HasLfLineEnds(const SourceFile& file);

  void CheckDescriptor();
  void CheckRoom(const std::string& room);
  void CheckGlobalActions();
  void CheckRoomFolder();
  void CheckTimers();
  void CheckTimerBlocks();
  void CheckFolders();
  // game_paths.cpp
  void CheckItems();
  void CheckPaths();

  // Checks the first line against a header; false when it is not the header.
  bool CheckHeader(const SourceFile& file, std::string_view header, std::string_view what);
  // Checks a room name given by a line; queues the room when its file exists.
  // `what` names the line in the message.
  bool ReferToRoom(const std::string& path, std::size_t line, const std::string& what,
                   std::string_view room);
  // A hint for a timer label that is missing: a label of the other kind or
  // one that differs a little. Empty when there is none.
  std::string NearTimerLabel(const std::string& label, const BlockFile& searched);

  // The rooms folder, listed once: every name in it, sorted, the first of
  // each upper-cased name, and the names of the room files among them.
  struct RoomFolder {
    std::map<std::string, std::string> byUpperCase;
    std::vector<std::string> rooms;  // without ".rm", sorted
    NearNames nearRooms;
  };
  const RoomFolder& ListedRoomFolder();
  // The labels of a file, found by their text.
  struct LabelIndex {
    std::map<std::string, const Label*> first;  // each label's first line
    std::set<std::string> timerLabels;          // the timer labels after "[TIMER]"
    std::vector<const Label*> timerOrder;       // the same, in file order
    NearNames nearTimerLabels;                  // and their near misses
  };
  const LabelIndex& LabelsOf(const BlockFile& file);

  // description_checks.cpp: marks the description's script lines in `inside`.
  void CheckDescription(const SourceFile& file, const std::string& room, std::vector<bool>& inside);
  // A room file without its "&DESC" line.
  void ReportMissingDescription(const SourceFile& file);
  // What the description's lines have done so far.
  struct DescriptionReading {
    bool passedOn = false;         // a %P was read: no later line is
    bool nearEndReported = false;  // a line that is nearly "%H" was reported
    std::string passOnRoom;        // the %P's room, when its file exists
  };
  // The problem of a description line before its end, or nothing; what it
  // gives, tests or starts goes into the model.
  std::optional<std::string> DescriptionLineProblem(const SourceFile& file, std::size_t index,
                                                    const std::string& room,
                                                    DescriptionReading& reading);
  // Room timers started before a %P fire in the room passed on to.
  void MoveTimersToPassedOnRoom(const std::string& room, std::size_t firstTimer,
                                const std::string& passOnRoom);
  // block_checks.cpp: the blocks of the script lines not marked in `skip`.
  BlockFile CheckBlocks(const SourceFile& file, FileKind kind, const std::string& room,
                        const std::vector<bool>& skip);
  // The block being read: its label line, and what has been seen in it.
  struct OpenBlock {
    std::size_t label = 0;
    bool endNamed = false;     // a near "END" of it was reported
    bool hasLines = false;     // a line other than a label was read in it
    std::size_t messages = 0;  // ITEM's message lines still to come
  };
  class BlockEnds;
  // A line inside a block that is no label, section or "END".
  void CheckBlockLine(const SourceFile& file, std::size_t index, const std::string& room,
                      const std::vector<bool>& skip, const BlockEnds& ends, OpenBlock& open,
                      Block& block);
  // What the line after a CHKITEM does when the test skips it.
  void CheckSkippedLine(const SourceFile& file, std::size_t index, const std::vector<bool>& skip);
  void CheckLineOutsideBlocks(const SourceFile& file, std::size_t index, bool roomFile);
  void CheckLabel(const SourceFile& file, FileKind kind, std::size_t index, const BlockFile& blocks,
                  std::map<std::string, std::size_t>& seen);
  // The first problem of a command line, or nothing.
  std::optional<std::string> CommandProblem(const BlockCommand& command, const SourceFile& file,
                                            std::size_t index, const std::string& room);
  // What a command line does to the game, for the walk and the map.
  void RecordCommand(const BlockCommand& command, const SourceFile& file, std::size_t index,
                     Block* block);
  // The problem of a CHKITEM whose skip leaves the lines after it run as
  // something they were not written to be; or nothing.
  std::optional<std::string> SkipProblem(const SourceFile& file, std::size_t index,
                                         const std::vector<bool>& skip);
  void UseItem(std::map<std::string, std::vector<ItemUse>>& uses, std::string_view item,
               const std::string& path, std::size_t line, const std::string& text);

  std::string folder_;
  Findings& findings_;
  GameModel model_;
  std::vector<std::string> roomQueue_;
  std::set<std::string> roomsQueued_;
  std::vector<Move> firstRoomLine_;  // the descriptor's line 3, as a move
  bool globalActionsExist_ = false;
  std::vector<TimerStart> timers_;
  std::map<std::string, std::vector<ItemUse>> itemsGiven_;
  std::map<std::string, std::vector<ItemUse>> itemsTested_;
  std::map<std::string, std::vector<ItemUse>> itemsRemoved_;
  std::optional<RoomFolder> roomFolder_;
  std::map<std::string, bool> roomFileExists_;
  std::map<const BlockFile*, LabelIndex> labelIndexes_;
};

}  // namespace korqun::check
