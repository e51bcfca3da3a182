// What the checker finds from the game as a whole: items that are tested but
// never given, rooms that cannot be reached or left, a game without a WIN.
#include <algorithm>

#include "checker/argument_checks.h"
#include "checker/game_checker.h"

namespace korqun::check {
namespace {

std::string At(const std::string& path, std::size_t line) {
  return path + ":" + std::to_string(line);
}

}  // namespace

// An entry is made only together with its first use, so the lists that CheckItems takes front() of
// are never empty, and front() is the use recorded first.
void GameChecker::UseItem(std::map<std::string, std::vector<ItemUse>>& uses, std::string_view item,
                          const std::string& path, std::size_t line, const std::string& text) {
  if (ItemProblem(item)) return;  // reported where it stands
  uses[std::string(item)].push_back({path, line, text});
}

// Compares the three maps that UseItem fills: a name tested or removed but never given is reported
// once, and a name given but neither tested nor removed gets a note. Each message may end with a
// near miss from the opposite side, since a misspelt name tends to show up as both.
void GameChecker::CheckItems() {
  // An item that differs a little from `item` among `others` (the first in
  // their order), as a hint.
  struct Near {
    // Pointers to the map's own entries, valid while the maps stay unchanged, as they do here. An
    // entry's position equals the number NearNames gives its name, so Find's result indexes this
    // list.
    std::vector<const std::pair<const std::string, std::vector<ItemUse>>*> items;
    NearNames names;
  };
  auto index = [](const std::map<std::string, std::vector<ItemUse>>& items) {
    Near near;
    for (const auto& item : items) {
      near.items.push_back(&item);
      near.names.Add(item.first);
    }
    return near;
  };
  const Near given = index(itemsGiven_);
  const Near tested = index(itemsTested_);
  // Gives an empty string when nothing is near, so callers append the result without a test.
  auto near = [](const std::string& item, const Near& others, const std::string& verb) {
    auto found = others.names.Find(item);
    if (!found) return std::string();
    const auto& [other, uses] = *others.items[found->first];
    return "; " + Quoted(other) + ", " + verb + " on " + At(uses.front().path, uses.front().line) +
           ", " + found->second;
  };
  // A set, so that an item both tested and removed is reported once.
  std::set<std::string> unGiven;
  for (const auto* uses : {&itemsTested_, &itemsRemoved_}) {
    for (const auto& [item, lines] : *uses) {
      if (itemsGiven_.count(item) == 0) unGiven.insert(item);
    }
  }
  for (const std::string& item : unGiven) {
    auto tested = itemsTested_.find(item);
    auto removed = itemsRemoved_.find(item);
    // The 1 taken off is the line the report itself stands on; the sum cannot go below zero,
    // because every name in unGiven has a use in at least one map. Two tests and one removal give
    // 2 + 1 - 1 = 2, "2 more lines use it".
    std::size_t more = (tested == itemsTested_.end() ? 0 : tested->second.size()) +
                       (removed == itemsRemoved_.end() ? 0 : removed->second.size()) - 1;
    std::string message;
    const ItemUse* first = nullptr;
    // A test is preferred to a removal as the line to report, even when the removal was recorded
    // earlier.
    if (tested != itemsTested_.end()) {
      first = &tested->second.front();
      message = Quoted(first->text) + " tests " + Quoted(item) +
                ", but no ITEM, SITEM or %G line gives it, so the player never carries it";
    } else {
      first = &removed->second.front();
      message = Quoted(first->text) + " takes away " + Quoted(item) +
                ", but no ITEM, SITEM or %G line gives it, so this does nothing";
    }
    message += near(item, given, "given");
    if (more != 0) {
      message += " (" + std::to_string(more) + (more == 1 ? " more line uses" : " more lines use") +
                 " it)";
    }
    Report(first->path, first->line, message);
  }
  for (const auto& [item, lines] : itemsGiven_) {
    if (itemsTested_.count(item) != 0 || itemsRemoved_.count(item) != 0) continue;
    const ItemUse& first = lines.front();
    std::string message = Quoted(first.text) + " gives " + Quoted(item) +
                          ", but no CHKITEM, %I or %N line tests it and no RMITEM takes it away";
    message += item.front() == '$' ? ", and INV does not list it, so it changes nothing"
                                   : "; the player only sees it in INV";
    Report(first.path, first.line, message + near(item, tested, "tested"), Severity::kNote);
  }
}

// Looks at the game as a whole: whether any block wins, then for each room whether the walk
// reaches it and, if so, whether the player can get out of it or end the game there.
void GameChecker::CheckPaths() {
  std::vector<const BlockFile*> files;
  for (const auto& [name, room] : model_.rooms) files.push_back(&room.file);
  if (model_.globalActions) files.push_back(&*model_.globalActions);

  bool wins = false;
  for (const BlockFile* file : files) {
    // Any block counts here, also one that is not findable or never reached.
    for (const Block& block : file->blocks) wins = wins || block.wins;
  }
  if (!wins) {
    Report("int.qun", 0, "no block holds a WIN line, so the game cannot be won", Severity::kNote);
  }

  // Moves that every room has: global actions (for rooms with an "[ACTION]"
  // line) and global timers.
  bool globalActionMoves = false;
  bool globalTimerMoves = false;
  if (model_.globalActions) {
    for (const Block& block : model_.globalActions->blocks) {
      // A block the lookup does not find cannot run, so its GOTO lines move nobody.
      if (!block.findable || block.gotos.empty()) continue;
      (block.timer ? globalTimerMoves : globalActionMoves) = true;
    }
  }

  // The GOTO lines, then the %P lines, that name each room.
  std::map<std::string, std::vector<const Move*>> movesTo;
  for (const BlockFile* file : files) {
    for (const Block& block : file->blocks) {
      // Blocks that are not findable are kept here, so a room named only by such a GOTO is told
      // which line fails to lead to it, not that no line names it.
      for (const Move& move : block.gotos) movesTo[move.room].push_back(&move);
    }
  }
  for (const auto& [name, room] : model_.rooms) {
    if (room.passOn) movesTo[room.passOn->room].push_back(&*room.passOn);
  }

  const Reach reach = WalkFromFirstRoom(model_);
  for (const auto& [name, room] : model_.rooms) {
    // Without a first room the walk is empty and would condemn every room, so reachability is then
    // skipped and all rooms go on to the check for a way out.
    if (model_.firstRoom && reach.rooms.count(name) == 0) {
      std::vector<const Move*> naming;
      if (auto moves = movesTo.find(name); moves != movesTo.end()) {
        for (const Move* move : moves->second) {
          // A move in the room's own file needs the player there already, so it does not count as
          // a way in.
          if (move->path != room.file.path) naming.push_back(move);
        }
      }
      if (naming.empty()) {
        Report(room.file.path, 0,
               "nothing leads to this room: no GOTO or %P line names " + Quoted(name) +
                   ", so it is never entered");
      } else {
        // Ordered by file and line, so that the message names the earliest line, whether it is a
        // GOTO or a %P.
        std::sort(naming.begin(), naming.end(), [](const Move* a, const Move* b) {
          return a->path != b->path ? a->path < b->path : a->line < b->line;
        });
        std::string message = "no way from the first room " + Quoted(*model_.firstRoom) +
                              " leads here: the player never reaches " +
                              At(naming.front()->path, naming.front()->line) +
                              ", the line that names " + Quoted(name);
        if (naming.size() > 1) {
          message += " (nor the " + std::to_string(naming.size() - 1) +
                     (naming.size() == 2 ? " other)" : " others)");
        }
        Report(room.file.path, 0, message);
      }
      continue;
    }
    // Deliberately generous: a global timer block that moves counts even if nothing starts its
    // timer, and below a GOTO counts whatever room it names. The note therefore appears only when
    // no move of any kind is found.
    bool leaves = room.passOn.has_value() || globalTimerMoves ||
                  (globalActionMoves && room.file.actionSection.has_value());
    bool ends = false;
    for (const Block& block : room.file.blocks) {
      if (!block.findable) continue;
      leaves = leaves || !block.gotos.empty();
      ends = ends || block.wins || block.loses;
    }
    if (!leaves && !ends) {
      Report(room.file.path, 0,
             "the player cannot leave this room: no GOTO or %P of its own and no global action "
             "or timer moves the player, and nothing here ends the game",
             Severity::kNote);
    }
  }
}

}  // namespace korqun::check
