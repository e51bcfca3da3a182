/*
 * Reads a game folder and reports what would go wrong in play, building model_ along the way. The
 * descriptor comes first, then act.qun, then the rooms: ReferToRoom puts an existing room on
 * roomQueue_ once, and CheckRoom works through that queue until it is empty. The rooms folder then
 * adds the files that nothing led to. Timers, folders, items and paths are checked last, because
 * they compare what all those files hold. Problems go through Report into the Findings object
 * given by the caller, which must outlive the checker.
 */
#include "checker/game_checker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "checker/argument_checks.h"
#include "files/line_reader.h"
#include "files/numbers.h"
#include "files/paths.h"
#include "files/text.h"
#include "gamefiles/load_game.h"
#include "rooms/description_line.h"
#include "rooms/enter_room.h"
#include "state/timers.h"

namespace korqun::check {
namespace {

namespace fs = std::filesystem;

}  // namespace

GameChecker::GameChecker(std::string folder, Findings& findings)
    : folder_(std::move(folder)), findings_(findings) {}

void GameChecker::Report(const std::string& path, std::size_t line, std::string message,
                         Severity severity) {
  findings_.Add(path, line, std::move(message), severity);
}

// A missing file gives an empty result without a report unless `reportMissing` is set; the callers
// here pass false and deal with it themselves. Other failures are reported at once, so a caller
// must not report them again.
std::optional<SourceFile> GameChecker::Read(const std::string& path, bool reportMissing) {
  int error = 0;
  std::optional<SourceFile> file = ReadSourceFile(folder_, path, error);
  if (!file && (error != ENOENT || reportMissing)) {
    Report(path, 0, std::string("cannot be read: ") + std::strerror(error));
  }
  if (!file) return file;
  for (const SourceLine& line : file->lines) {
    if (line.comment || line.length <= kLongestLine) continue;
    Report(path, line.number,
           "this line is " + std::to_string(line.length) +
               " bytes long; the interpreter reads only its first " + std::to_string(kLongestLine) +
               " bytes and skips the rest of it");
  }
  return file;
}

// True means the whole file is one line with a line feed in it, and the caller stops, because
// there are no separate lines to check. With more lines, a stray line feed is reported for the
// first line that has one, and false lets the checks go on.
bool GameChecker::HasLfLineEnds(const SourceFile& file) {
  for (const SourceLine& line : file.lines) {
    if (line.text.find('\n') == std::string::npos) continue;
    if (file.lines.size() == 1) {
      Report(file.path, line.number,
             "the file has LF line ends; game files need CR LF, so the interpreter reads it as "
             "one single line");
      return true;
    }
    Report(file.path, line.number,
           "this line holds a line feed without a carriage return; the interpreter keeps it in "
           "the line (game files need CR LF line ends)");
    return false;
  }
  return false;
}

void GameChecker::Run() {
  CheckDescriptor();
  CheckGlobalActions();
  auto drainQueue = [this] {
    while (!roomQueue_.empty()) {
      // A copy, because pop_back destroys the element and CheckRoom may grow the queue.
      std::string room = roomQueue_.back();
      roomQueue_.pop_back();
      CheckRoom(room);
    }
  };
  drainQueue();
  CheckRoomFolder();
  drainQueue();
  CheckTimers();
  CheckTimerBlocks();
  CheckFolders();
  CheckItems();
  CheckPaths();
}

// Needs at least one script line, so the callers return early on an empty file. A header that is
// right but for letter case and outer blanks gets its faults listed: " [korqun]" yields "it is not
// all in capitals and a blank stands before it". CheckDescriptor and CheckRoom ignore the result,
// so a bad header does not hide later problems.
bool GameChecker::CheckHeader(const SourceFile& file, std::string_view header,
                              std::string_view what) {
  const SourceLine& first = file.Script(0);
  if (first.text == header) return true;
  std::string_view trimmed = TrimBlanks(first.text);
  std::string message;
  if (UpperCase(trimmed) == header) {
    std::vector<std::string> faults;
    if (trimmed != header) faults.push_back("it is not all in capitals");
    std::string_view text = first.text;
    if (text.front() == ' ' || text.front() == '\t') faults.push_back("a blank stands before it");
    if (text.back() == ' ' || text.back() == '\t') faults.push_back("a blank follows it");
    message = "the header " + Quoted(first.text) + " must be " + Quoted(header) + " exactly: ";
    for (std::size_t i = 0; i < faults.size(); ++i) {
      if (i != 0) message += " and ";
      message += faults[i];
    }
  } else {
    message = "the first line (comments aside) must be the header " + Quoted(header) + ", not " +
              Quoted(first.text);
  }
  Report(file.path, first.number, message + "; the " + std::string(what) + " is not recognized");
  return false;
}

bool GameChecker::ReferToRoom(const std::string& path, std::size_t line, const std::string& what,
                              std::string_view room) {
  if (auto problem = RoomNameProblem(room)) {
    Report(path, line, what + ": " + *problem);
    return false;
  }
  const std::string name(room);
  // The disk is asked once for each name; `added` is true just on the first request. A failed
  // query counts as a missing file, since this overload of is_regular_file then returns false.
  auto [exists, added] = roomFileExists_.try_emplace(name, false);
  if (added) {
    std::error_code error;
    exists->second = fs::is_regular_file(folder_ + "/" + RoomFileName(room), error);
  }
  if (exists->second) {
    // roomsQueued_ keeps names after they leave the queue, so two rooms that lead to each other
    // are each checked once and the loop in Run ends.
    if (roomsQueued_.insert(name).second) roomQueue_.push_back(name);
    return true;
  }
  std::string message = what + ": " + RoomFileName(room) + " does not exist";
  std::string_view trimmed = TrimBlanks(room);
  // At most one hint is given: blanks around the name come first, then a file that differs in
  // letter case, then a near name.
  if (trimmed != room) {
    message += room.front() == ' ' ? " (the room name begins with a blank)"
                                   : " (the room name ends with a blank)";
  } else {
    // A file that differs in letter case only: names are matched exactly.
    const RoomFolder& rooms = ListedRoomFolder();
    auto sameLetters = rooms.byUpperCase.find(UpperCase(name + ".rm"));
    if (sameLetters != rooms.byUpperCase.end()) {
      message += "; there is rooms/" + sameLetters->second +
                 ", but room names are matched in their letter case";
    } else if (auto near = rooms.nearRooms.Find(name)) {
      const std::string& candidate = rooms.rooms[near->first];
      message +=
          "; there is " + RoomFileName(candidate) + ": did you mean " + Quoted(candidate) + "?";
    }
  }
  Report(path, line, message);
  return false;
}

// Listed at the first missing room that needs a hint and kept from then on. If the folder cannot
// be opened, the iterator is at its end at once and the lists stay empty, which leaves the message
// without a hint.
const GameChecker::RoomFolder& GameChecker::ListedRoomFolder() {
  if (roomFolder_) return *roomFolder_;
  roomFolder_.emplace();
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ + "/rooms", error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the emplace below keep the same file each time:
  // of "HALL.rm" and "hall.rm" it is "HALL.rm".
  std::sort(names.begin(), names.end());
  std::vector<std::string>& rooms = roomFolder_->rooms;
  for (const std::string& name : names) {
    roomFolder_->byUpperCase.emplace(UpperCase(name), name);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".rm") == 0) {
      rooms.push_back(name.substr(0, name.size() - 3));
    }
  }
  // The two orders differ: "a b.rm" sorts before "a.rm" because a blank comes before a dot, but
  // room "a" sorts before "a b". ReferToRoom uses the index from nearRooms in this list, so the
  // names must be added in its final order.
  std::sort(rooms.begin(), rooms.end());  // by room name, not by file name
  for (const std::string& room : rooms) roomFolder_->nearRooms.Add(room);
  return *roomFolder_;
}

// Built on first use and cached under the file's address, with pointers to its labels, so a
// BlockFile must not move or have its labels changed once it has been looked up here.
const GameChecker::LabelIndex& GameChecker::LabelsOf(const BlockFile& file) {
  auto [index, added] = labelIndexes_.try_emplace(&file);
  if (!added) return index->second;
  for (const Label& label : file.labels) {
    index->second.first.emplace(label.text, &label);
    // A timer label counts only below the "[TIMER]" line. timerOrder and nearTimerLabels are
    // filled side by side, because NearTimerLabel uses the index from the second to pick from the
    // first.
    if (label.text.front() == '&' && file.timerSection && label.script > *file.timerSection) {
      index->second.timerLabels.insert(label.text);
      index->second.timerOrder.push_back(&label);
      index->second.nearTimerLabels.Add(label.text);
    }
  }
  return index->second;
}

void GameChecker::CheckDescriptor() {
  const std::string path = "int.qun";
  std::optional<SourceFile> file = Read(path, false);
  std::error_code error;
  if (!file) {
    if (!fs::exists(folder_ + "/" + path, error)) {
      Report(path, 0, "the descriptor is missing, so the folder is no game (\"Game not found\")");
    }
    return;
  }
  if (HasLfLineEnds(*file)) return;
  if (file->script.empty()) {
    Report(path, 0, "the descriptor is empty: its first line must be the header \"[KORQUN]\"");
    return;
  }
  CheckHeader(*file, kGameHeader, "game");
  const std::size_t count = file->script.size();
  if (count >= 2) model_.title = file->Script(1).text;
  if (count < static_cast<std::size_t>(kDescriptorLines)) {
    Report(path, file->Script(count - 1).number,
           "the descriptor ends after " + std::to_string(count) +
               (count == 1 ? " line" : " lines") +
               " (comments not counted); it needs five: the header \"[KORQUN]\", the title, the "
               "first room, the player's name and the maximum points");
  }
  if (count >= 3) {
    const SourceLine& first = file->Script(2);
    // Kept even if the room does not exist, whereas model_.firstRoom is set only for a room whose
    // file was found.
    firstRoomLine_.push_back({first.text, path, first.number});
    if (ReferToRoom(path, first.number, "the first room " + Quoted(first.text), first.text)) {
      model_.firstRoom = first.text;
    }
  }
  if (count >= 5) {
    const SourceLine& points = file->Script(4);
    double value = NumericValue(points.text);
    // A text that is no number is worth 0, which lies in the range, so it needs the second test.
    if (!RoundToInt16(value)) {
      Report(path, points.number,
             "the maximum points " + Quoted(points.text) +
                 " lie outside -32768..32767; the interpreter refuses the descriptor");
    } else if (SpellsNoNumber(points.text)) {
      Report(path, points.number,
             "the maximum points " + Quoted(points.text) + " are no number, so the maximum is 0");
    }
  }
  if (count > 5) {
    Report(path, file->Script(5).number,
           "the descriptor has five lines (comments not counted); this line and those after it "
           "are never read");
  }
}

void GameChecker::CheckRoom(const std::string& room) {
  std::optional<SourceFile> file = Read(RoomFileName(room), false);
  if (!file) return;
  // The entry is made before the content is judged, so a room whose file is empty or has LF line
  // ends is still in the model, with its path but no blocks.
  Room& model = model_.rooms[room];
  model.file.path = file->path;
  if (HasLfLineEnds(*file)) return;
  if (file->script.empty()) {
    Report(file->path, 0,
           "the room file is empty: its first line must be the header " + Quoted(kRoomHeader));
    return;
  }
  CheckHeader(*file, kRoomHeader, "room");
  // One flag for each script line, set when the header, the title or the description accounts for
  // it; CheckBlocks passes over those lines and looks at the rest.
  std::vector<bool> inside(file->script.size(), false);
  inside[0] = true;
  if (file->script.size() < 2) {
    Report(file->path, file->Script(0).number, "no title follows the header");
  } else {
    inside[1] = true;
    if (file->Script(1).text == kDescriptionStart) {
      Report(file->path, file->Script(1).number,
             "the line after the header is the room's title, but it is \"&DESC\": the room has "
             "no title");
    } else {
      model.title = file->Script(1).text;
    }
  }
  CheckDescription(*file, room, inside);
  model.file = CheckBlocks(*file, FileKind::kRoom, room, inside);
}

void GameChecker::CheckGlobalActions() {
  std::optional<SourceFile> file = Read("act.qun", false);
  std::error_code error;
  // Kept apart from the result of Read: a file that exists but cannot be read has been reported
  // there, and CheckFolders must not call it missing.
  globalActionsExist_ = fs::exists(folder_ + "/act.qun", error);
  if (!file) return;
  model_.globalActions = BlockFile{file->path, {}, {}, {}, {}};
  if (HasLfLineEnds(*file)) return;
  model_.globalActions = CheckBlocks(*file, FileKind::kGlobalActions, "",
                                     std::vector<bool>(file->script.size(), false));
}

void GameChecker::CheckRoomFolder() {
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ + "/rooms", error)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(), std::greater<>());  // the queue is taken from its back
  for (const std::string& name : names) {
    std::string_view view = name;
    if (view.size() > 3 && view.substr(view.size() - 3) == ".rm") {
      std::string room = name.substr(0, name.size() - 3);
      // Rooms that a line has already referred to are in roomsQueued_ and are not read again.
      if (roomsQueued_.insert(room).second) roomQueue_.push_back(room);
    } else if (view.size() > 3 && UpperCase(view.substr(view.size() - 3)) == ".RM") {
      Report("rooms/" + name, 0,
             "room files are opened with the lower-case ending \".rm\", so this file is never "
             "opened");
    }
  }
}

// Follows each timer start to the file that must answer it: act.qun for a global name, the timer's
// room otherwise. A missing "[TIMER]" line is reported before the label is sought, since no label
// counts as a timer label without one.
void GameChecker::CheckTimers() {
  for (const TimerStart& timer : timers_) {
    // The name as the timer file gives it back when the timer fires.
    const std::string name(SplitTimerLine(FormatTimerLine(10, timer.name)).name);
    const std::string label = TimerLabel(name);
    const BlockFile* blocks = nullptr;
    std::string where;
    std::string kind;
    if (IsGlobalTimer(name)) {
      if (!model_.globalActions) continue;  // the missing file is reported once
      blocks = &*model_.globalActions;
      where = "act.qun";
      kind = "a global timer";
    } else {
      if (timer.room.empty()) continue;
      auto room = model_.rooms.find(timer.room);
      if (room == model_.rooms.end()) continue;
      blocks = &room->second.file;
      where = RoomFileName(timer.room);
      kind = "a room timer";
    }
    const std::string start = Quoted(timer.text) + " starts " + kind + ", but ";
    if (!blocks->timerSection) {
      Report(timer.path, timer.line,
             start + where + " has no \"[TIMER]\" line, so the timer never fires");
      continue;
    }
    if (LabelsOf(*blocks).timerLabels.count(label) == 0) {
      Report(timer.path, timer.line,
             start + "no " + Quoted(label) + " label follows the \"[TIMER]\" line of " + where +
                 "; the timer ends without running anything" + NearTimerLabel(label, *blocks));
    }
  }
}

// Tries explanations in order and returns the first that fits. For a global "&$bomb" it looks for
// "&bomb" in the same file; for a room timer "&bomb" it looks for that label in act.qun, then for
// "&$bomb" in the room. Both then try "@BOMB" and last a near miss among the timer labels. `label`
// must begin with its "&", which is cut off to get the name.
std::string GameChecker::NearTimerLabel(const std::string& label, const BlockFile& searched) {
  const std::string name = label.substr(1);
  auto find = [this](const BlockFile& file, const std::string& wanted) -> const Label* {
    const auto& first = LabelsOf(file).first;
    auto found = first.find(wanted);
    return found == first.end() ? nullptr : found->second;
  };
  auto at = [](const BlockFile& file, const Label& l) {
    return Quoted(l.text) + " on " + file.path + ":" + std::to_string(l.line);
  };
  if (IsGlobalTimer(name)) {
    if (const Label* l = find(searched, "&" + name.substr(1))) {
      return "; there is " + at(searched, *l) +
             ", but a global timer's label keeps its \"$\": "
             "write " +
             Quoted(label);
    }
  } else {
    if (model_.globalActions) {
      if (const Label* l = find(*model_.globalActions, label)) {
        return "; there is " + at(*model_.globalActions, *l) +
               ", but only global timers, whose names begin with \"$\", run blocks from act.qun";
      }
    }
    if (const Label* l = find(searched, "&$" + name)) {
      return "; there is " + at(searched, *l) + ", the label of the global timer " +
             Quoted("$" + name);
    }
  }
  if (const Label* l = find(searched, "@" + UpperCase(name))) {
    return "; there is " + at(searched, *l) + ", but a timer's label begins with \"&\"";
  }
  const LabelIndex& labels = LabelsOf(searched);
  if (auto near = labels.nearTimerLabels.Find(label)) {
    return "; " + at(searched, *labels.timerOrder[near->first]) + " " + near->second;
  }
  return {};
}

// The reverse of CheckTimers: finds timer blocks that no start reaches. They are added as notes,
// so they do not count in Findings::problems().
void GameChecker::CheckTimerBlocks() {
  // Names are pooled over the whole game, whatever the room: a start of "bomb" in one room keeps a
  // "&bomb" block in another from being noted. They go through the same format and split as in
  // CheckTimers, so both compare the name as the timer file would give it back.
  std::set<std::string> started;
  auto add = [&started](const std::string& written) {
    started.insert(std::string(SplitTimerLine(FormatTimerLine(10, written)).name));
  };
  std::vector<const BlockFile*> files;
  for (const auto& [name, room] : model_.rooms) {
    for (const TimerStart& timer : room.timers) add(timer.name);
    files.push_back(&room.file);
  }
  if (model_.globalActions) files.push_back(&*model_.globalActions);
  for (const BlockFile* file : files) {
    for (const Block& block : file->blocks) {
      for (const std::string& timer : block.timers) add(timer);
    }
  }
  for (const BlockFile* file : files) {
    for (const Block& block : file->blocks) {
      if (!block.timer || !block.findable) continue;
      // One started label is enough for a block with several. For "&bomb" the name looked up is
      // "bomb".
      bool runs = std::any_of(block.labels.begin(), block.labels.end(), [&](const auto& label) {
        return label.front() == '&' && started.count(label.substr(1)) != 0;
      });
      if (!runs) {
        Report(file->path, block.line,
               "no TIMER or %T line starts the timer " + Quoted(block.labels.front().substr(1)) +
                   ", so block " + Quoted(block.labels.front()) + " never runs",
               Severity::kNote);
      }
    }
  }
}

void GameChecker::CheckFolders() {
  std::error_code error;
  // A plain file named SAVES is reported too, since is_directory is false for it.
  if (!fs::is_directory(folder_ + "/SAVES", error)) {
    Report("SAVES", 0,
           "the SAVES folder is missing, so SAVE cannot keep a game (the interpreter never "
           "creates it)");
  }
  // The absence of act.qun is reported only if something would turn to it: a room with an action
  // section or, failing that, a global timer. At most one of the two reports is made. Both facts
  // are gathered while the files are read, so this must run after the rooms.
  if (globalActionsExist_) return;
  bool answers = std::any_of(model_.rooms.begin(), model_.rooms.end(), [](const auto& room) {
    return room.second.file.actionSection.has_value();
  });
  bool globalTimers = std::any_of(timers_.begin(), timers_.end(), [](const TimerStart& timer) {
    return IsGlobalTimer(timer.name);
  });
  if (answers) {
    Report("act.qun", 0,
           "the global action file is missing: a typed line that the room does not answer ends "
           "the game with \"ACT.QUN file corrupted or not found.\"");
  } else if (globalTimers) {
    Report("act.qun", 0,
           "the global action file is missing: the first global timer that fires ends the game");
  }
}

}  // namespace korqun::check
