// The walk from the first room over everything that can run in play: the
// blocks of each room entered, the global actions (searched from any room
// with an "[ACTION]" line), and the blocks of every timer that a running
// block or description starts.
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "checker/game_model.h"
#include "files/text.h"
#include "state/timers.h"

namespace korqun::check {
namespace {

class Walk {
 public:
  explicit Walk(const GameModel& model) : model_(model) {}

  Reach Run() {
    Enter(*model_.firstRoom);
    while (!pending_.empty()) {
      Event event = pending_.front();
      pending_.pop_front();
      if (event.block != nullptr) {
        RunBlock(*event.block, event.room);
      } else {
        EnterNow(event.room);
      }
    }
    return std::move(reach_);
  }

 private:
  // A room to enter (block null) or a block to run with the room whose file
  // is open (empty for a block of the global action file).
  struct Event {
    std::string room;
    const Block* block;
  };

  void Enter(const std::string& room) {
    if (model_.rooms.count(room) != 0 && reach_.rooms.insert(room).second) {
      pending_.push_back({room, nullptr});
    }
  }
  void Queue(const Block& block, const std::string& room) {
    if (reach_.blocks.insert(&block).second) pending_.push_back({room, &block});
  }

  void EnterNow(const std::string& name) {
    const Room& room = model_.rooms.at(name);
    if (room.passOn) Enter(room.passOn->room);
    for (const TimerStart& timer : room.timers) {
      StartTimer(timer.name, timer.room.empty() ? name : timer.room);
    }
    if (room.file.actionSection) {
      for (const Block& block : room.file.blocks) {
        if (block.findable && !block.timer) Queue(block, name);
      }
      if (model_.globalActions && !globalActionsSearched_) {
        globalActionsSearched_ = true;
        for (const Block& block : model_.globalActions->blocks) {
          if (block.findable && !block.timer) Queue(block, "");
        }
      }
    }
    // Room timers started where the room is not known fire wherever the
    // player is: here too, for those this room has a block for.
    for (const auto& [label, block] : TimerBlocks(room.file)) {
      if (roomTimersAnywhere_.count(label) != 0) Queue(*block, name);
    }
  }

  void RunBlock(const Block& block, const std::string& room) {
    for (const Move& move : block.gotos) Enter(move.room);
    for (const std::string& timer : block.timers) StartTimer(timer, room);
  }

  // `room` is the room whose file is open when the timer fires; empty when
  // that is wherever the player happens to be.
  void StartTimer(const std::string& written, const std::string& room) {
    // The name as the timer file gives it back when the timer fires.
    const std::string name(SplitTimerLine(FormatTimerLine(10, written)).name);
    if (IsGlobalTimer(name)) {
      if (model_.globalActions) FireIn(*model_.globalActions, name, "");
    } else if (!room.empty()) {
      FireRoomTimer(name, room);
    } else if (const std::string label = TimerLabel(name);
               roomTimersAnywhere_.insert(label).second) {
      for (const std::string& room : RoomsWithTimerBlock(label)) {
        if (reach_.rooms.count(room) != 0) FireRoomTimer(name, room);
      }
    }
  }

  void FireRoomTimer(const std::string& name, const std::string& room) {
    auto found = model_.rooms.find(room);
    if (found != model_.rooms.end()) FireIn(found->second.file, name, room);
  }

  void FireIn(const BlockFile& file, const std::string& name, const std::string& room) {
    const auto& blocks = TimerBlocks(file);
    auto found = blocks.find(TimerLabel(name));
    if (found != blocks.end()) Queue(*found->second, room);
  }

  // The block that runs for each timer label of a file: the first findable
  // timer block that bears it.
  const std::map<std::string, const Block*>& TimerBlocks(const BlockFile& file) {
    auto [found, added] = timerBlocks_.try_emplace(&file);
    if (added) {
      for (const Block& block : file.blocks) {
        if (!block.findable || !block.timer) continue;
        for (const std::string& label : block.labels) found->second.emplace(label, &block);
      }
    }
    return found->second;
  }

  // The rooms whose files have a block for a timer label.
  const std::vector<std::string>& RoomsWithTimerBlock(const std::string& label) {
    if (!roomsByTimerLabel_) {
      roomsByTimerLabel_.emplace();
      for (const auto& [name, room] : model_.rooms) {
        for (const auto& [timerLabel, block] : TimerBlocks(room.file)) {
          (*roomsByTimerLabel_)[timerLabel].push_back(name);
        }
      }
    }
    static const std::vector<std::string> kNone;
    auto found = roomsByTimerLabel_->find(label);
    return found == roomsByTimerLabel_->end() ? kNone : found->second;
  }

  const GameModel& model_;
  Reach reach_;
  std::deque<Event> pending_;
  bool globalActionsSearched_ = false;
  std::set<std::string> roomTimersAnywhere_;  // their labels
  std::map<const BlockFile*, std::map<std::string, const Block*>> timerBlocks_;
  std::optional<std::map<std::string, std::vector<std::string>>> roomsByTimerLabel_;
};

// Optimal string alignment distance, cut off above 1.
bool OneEditApart(const std::string& a, const std::string& b) {
  if (a.size() == b.size()) {
    std::size_t first = 0;
    while (first < a.size() && a[first] == b[first]) ++first;
    if (first == a.size()) return false;
    std::size_t last = a.size() - 1;
    while (a[last] == b[last]) --last;
    if (first == last) return true;  // one character changed
    return last == first + 1 && a[first] == b[last] && a[last] == b[first];  // swapped
  }
  const std::string& longer = a.size() > b.size() ? a : b;
  const std::string& shorter = a.size() > b.size() ? b : a;
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  return longer.compare(i + 1, std::string::npos, shorter, i, std::string::npos) == 0;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

}  // namespace

Reach WalkFromFirstRoom(const GameModel& model) {
  if (!model.firstRoom) return {};
  return Walk(model).Run();
}

std::optional<std::string> NearMiss(const std::string& a, const std::string& b) {
  if (a == b) return std::nullopt;
  if (UpperCase(a) == UpperCase(b)) return "differs only in letter case";
  if (WithoutBlanks(a) == WithoutBlanks(b)) return "differs only in blanks";
  if (OneEditApart(a, b)) return "differs by one character";
  return std::nullopt;
}

}  // namespace korqun::check
