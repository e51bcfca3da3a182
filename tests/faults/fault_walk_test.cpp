// Walks through every file-system call of scripted games and makes each one
// fail in turn (the Nth open, read, write, sync, close, rename, remove,
// folder sync, folder open or lock), then checks that the run ends in a
// defined way: the fatal file error message, "Game not saved: ..." with play
// going on, or "Savegame not found or corrupt." with nothing changed; exit
// status 1 after the fatal message and 0 otherwise; nothing left behind but
// what a committed group install leaves for the next run; and, once that is
// finished as the next start of the game finishes it, the state files
// together and each saved game's three files together as a fault-free run has
// them at some moment when no group install is under way: never cut, never
// mixed. The same holds after a kill at any moment after the failing call
// (the files as they are before each later call), and a SAVE that has said it
// failed leaves nothing of itself for the next start to install.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/forwarding_console.h"
#include "console/plain/plain_console.h"
#include "gamefiles/file_group.h"
#include "gamefiles/game.h"
#include "gamefiles/state_files.h"
#include "shell/driver.h"
#include "support/game_files.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

namespace fs = std::filesystem;

using FileMap = std::map<std::string, std::string>;  // path in the game folder -> content

const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "reliability" / "games";

// The kinds of call the walk makes fail in turn.
constexpr std::array kWalked{
    FileCall::kOpen,       FileCall::kRead,       FileCall::kWrite,       FileCall::kSync,
    FileCall::kClose,      FileCall::kRename,     FileCall::kRemove,      FileCall::kSyncFolder,
    FileCall::kOpenFolder, FileCall::kLockFolder, FileCall::kCloseFolder, FileCall::kRemoveFolder};
using CallCounts = std::array<int, kWalked.size()>;

CallCounts CountsOf(const MemoryFileSystem& files) {
  CallCounts counts{};
  for (std::size_t i = 0; i < kWalked.size(); ++i) counts[i] = files.Count(kWalked[i]);
  return counts;
}

struct RunResult {
  int status = -1;
  std::string transcript;
  FileMap files;
};

// What an earlier run left in the state files.
constexpr const char* kStaleInventory = "stale\r\n";
constexpr const char* kStaleTimers = "99 stale\r\n";

enum class Scenario { kStateFiles, kSave, kSaveNew, kLoad };

// Each scenario starts from the fixture game with stale state files (so that
// the emptying at the start of a game shows) and plays a few commands.
struct ScenarioText {
  Scenario scenario;
  const char* name;
  const char* input;
};

constexpr ScenarioText kScenarios[] = {
    {Scenario::kStateFiles, "state_files",
     "vault\n\ntake key\ntake coin\ndrop key\narm\ndisarm\narm\nalarm\n\neast\nwest\ninv\n"},
    {Scenario::kStateFiles, "undo",
     "vault\n\ntake key\narm\ntake coin\nundo\ndrop key\nundo\nundo\nalarm\nundo\neast\nundo\n"
     "inv\n"},
    {Scenario::kSave, "save", "vault\n\ntake key\narm\nalarm\nsave old\ninv\n"},
    // Under a name with no saved game yet: a failed SAVE leaves none of it.
    {Scenario::kSaveNew, "save_new", "vault\n\ntake key\narm\nalarm\nsave new\ninv\n"},
    {Scenario::kLoad, "load", "vault\n\ntake key\narm\nload old\ninv\nwest\n"},
};

void PrintTo(const ScenarioText& scenario, std::ostream* out) {
  *out << scenario.name;
}

// A fresh copy of the fixture.
MemoryFileSystem Fixture(bool withoutSavedInventory = false) {
  MemoryFileSystem files;
  files.AddTree(kFixture / "vault", "vault");
  files.AddFile("vault/inv.qun", kStaleInventory);
  files.AddFile("vault/tim.qun", kStaleTimers);
  if (withoutSavedInventory) files.Erase("vault/SAVES/OLD.inv");
  return files;
}

// The files of the game folder that the interpreter writes.
FileMap WrittenFiles(const MemoryFileSystem& files) {
  FileMap written;
  for (auto& [rel, content] : files.FilesIn("vault")) {
    if (!IsGameFile(rel)) written[rel] = content;
  }
  return written;
}

// The fixture's game folder holding `written` in place of the files the
// interpreter writes: what a run left, for the next start to take up.
MemoryFileSystem FixtureHolding(const FileMap& written) {
  static const FileMap kGameFiles = [] {
    FileMap game;
    for (auto& [rel, content] : Fixture().FilesIn("vault")) {
      if (IsGameFile(rel)) game[rel] = content;
    }
    return game;
  }();
  MemoryFileSystem files;
  files.AddFolder("vault/SAVES");
  for (const FileMap* part : {&kGameFiles, &written}) {
    for (const auto& [rel, content] : *part) files.AddFile("vault/" + rel, content);
  }
  return files;
}

// The plain back end, noting when a SAVE has said that it failed.
class WatchedConsole final : public ForwardingConsole {
 public:
  WatchedConsole(Console& console, bool& notSaved)
      : ForwardingConsole(console), notSaved_(notSaved) {}
  void PrintLine(std::string_view text) override {
    if (text.starts_with("Game not saved: ")) notSaved_ = true;
    Wrapped().PrintLine(text);
  }

 private:
  bool& notSaved_;
};

RunResult Play(const std::string& input, MemoryFileSystem& files, bool* notSaved = nullptr) {
  RunResult result;
  {
    bool said = false;
    PlainConsole plain(input, &result.transcript);
    WatchedConsole console(plain, notSaved != nullptr ? *notSaved : said);
    result.status = RunKorqun(console, files);
  }
  result.files = WrittenFiles(files);
  return result;
}

// The files watched together: the state files, and each saved game's three.
using Group = std::vector<std::string>;
const std::vector<Group> kGroups = {{"inv.qun", "tim.qun"},
                                    {"SAVES/OLD.inv", "SAVES/OLD.tim", "SAVES/OLD.sav"},
                                    {"SAVES/NEW.inv", "SAVES/NEW.tim", "SAVES/NEW.sav"}};
// The commit mark of a group install under way for each of them.
std::string MarkOf(std::size_t group) {
  return group == 0 ? "tmpmark" : "SAVES/tmpmark";
}

// A group's files as a run leaves them; a missing file is nullopt.
using GroupContent = std::vector<std::optional<std::string>>;
// Every content each group has at some moment of a fault-free run.
using StateSet = std::vector<std::set<GroupContent>>;

GroupContent ContentOf(const FileMap& files, const Group& group) {
  GroupContent content;
  for (const std::string& path : group) {
    auto it = files.find(path);
    content.push_back(it == files.end() ? std::nullopt : std::optional(it->second));
  }
  return content;
}

// Records each group's content unless an install of it is under way.
void AddSnapshot(StateSet& states, const FileMap& files) {
  for (std::size_t i = 0; i < kGroups.size(); ++i) {
    if (files.count(MarkOf(i)) == 0) states[i].insert(ContentOf(files, kGroups[i]));
  }
}

// What the next start of the game makes of a run's files: a committed group
// install finished, what an uncommitted one left tidied away.
FileMap Recovered(MemoryFileSystem& files) {
  PlainConsole console("", nullptr);
  Game game(console, files);
  game.state.gameFolder = "vault";
  EXPECT_EQ(CompletePendingGroup(game, StateFilesGroup("vault")).error, 0);
  EXPECT_EQ(CompletePendingGroup(game, SavedGameGroup("vault")).error, 0);
  return WrittenFiles(files);
}

// The files a run may leave beside the watched ones: none, but those of a
// group install that is committed (its mark is whole, so the next start
// finishes it) and a file whose removal was the failing call.
bool MayStay(const std::string& path, const FileMap& files, const std::string& injectedRemoval) {
  if ("./vault/" + path == injectedRemoval) return true;
  const bool inSaves = path.starts_with("SAVES/");
  const std::string mark = inSaves ? "SAVES/tmpmark" : "tmpmark";
  auto it = files.find(mark);
  const bool committed = it != files.end() && it->second.ends_with("end\r\n");
  const std::string name = inSaves ? path.substr(6) : path;
  return committed && name.starts_with("tmp");
}

struct Expectations {
  std::string success;   // the fault-free transcript
  std::string failure;   // LOAD: the transcript when the saved game is missing
  FileMap failureFiles;  // LOAD: the files then
  StateSet states = StateSet(kGroups.size());  // every content each group has at some moment
  FileMap oldSave;                             // SAVES/OLD.* as the fixture holds them
  CallCounts commandFrom{};                    // SAVE/LOAD calls: (from, to]
  CallCounts commandTo{};
};

std::string Describe(FileCall kind, int ordinal, int error, const std::string& path) {
  return std::string(FileCallName(kind)) + " call " + std::to_string(ordinal) + " (" + path +
         ") failing with errno " + std::to_string(error);
}

// The transcript ends with the fatal message after output that a fault-free
// run (or the failed load) also gives; returns the label it names.
std::optional<std::string> FatalLabel(const std::string& transcript, const Expectations& expected) {
  static const std::regex kFatal(
      "(?:(.*) file corrupted or not found\\.|Game not found)\nPress any key to exit\\.\\.\\.\n$");
  std::smatch match;
  if (!std::regex_search(transcript, match, kFatal)) return std::nullopt;
  const auto at = static_cast<std::size_t>(match.position(0));
  if (at != 0 && transcript[at - 1] != '\n') return std::nullopt;
  const std::string before = transcript.substr(0, at);
  if (!expected.success.starts_with(before) && !expected.failure.starts_with(before)) {
    return std::nullopt;
  }
  return match[1].matched ? match[1].str() : std::string("INT.QUN");
}

class FaultWalk : public ::testing::TestWithParam<ScenarioText> {
 protected:
  static CallCounts CallsFor(const std::string& input) {
    MemoryFileSystem counting = Fixture();
    Play(input, counting);
    return CountsOf(counting);
  }
};

TEST_P(FaultWalk, EveryFailingCallEndsInADefinedWay) {
  const ScenarioText& scenario = GetParam();
  const std::string input = scenario.input;
  const bool saving =
      scenario.scenario == Scenario::kSave || scenario.scenario == Scenario::kSaveNew;
  const bool loading = scenario.scenario == Scenario::kLoad;
  const std::string savedName = scenario.scenario == Scenario::kSaveNew ? "NEW" : "OLD";
  const std::size_t savedGroup = savedName == "NEW" ? 2 : 1;
  Expectations expected;
  for (const char* ext : {"inv", "tim", "sav"}) {
    std::string rel = std::string("SAVES/OLD.") + ext;
    expected.oldSave[rel] = Fixture().File("vault/" + rel).value();
  }
  AddSnapshot(expected.states, WrittenFiles(Fixture()));
  // The fault-free runs, with a snapshot of the files after every change.
  CallCounts calls{};
  RunResult reference;
  for (bool missingSave : {false, true}) {
    if (missingSave && !loading) break;
    MemoryFileSystem recording = Fixture(missingSave);
    // Without the saved game only the state files' moments count.
    StateSet states(kGroups.size());
    recording.AfterCall([&](const RecordedCall& call) {
      if (call.call != FileCall::kRead) AddSnapshot(states, WrittenFiles(recording));
    });
    RunResult run = Play(input, recording);
    ASSERT_EQ(run.status, 0);
    AddSnapshot(states, run.files);
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
      if (!missingSave || i == 0) expected.states[i].insert(states[i].begin(), states[i].end());
    }
    if (!missingSave) {
      reference = run;
      calls = CountsOf(recording);
    }
  }
  expected.success = reference.transcript;
  if (loading) {
    MemoryFileSystem withoutSave = Fixture(true);
    RunResult notFound = Play(input, withoutSave);
    expected.failure = notFound.transcript;
    expected.failureFiles = notFound.files;
    ASSERT_NE(expected.failure.find("Savegame not found or corrupt.\n"), std::string::npos);
  }
  // Which calls belong to the SAVE or LOAD command: those after a turn that
  // does nothing but tick, up to the end of the command.
  const std::string command =
      saving ? (savedName == "NEW" ? "save new\n" : "save old\n") : "load old\n";
  const std::size_t at = input.find(command);
  if (saving || loading) {
    ASSERT_NE(at, std::string::npos);
    expected.commandFrom = CallsFor(input.substr(0, at) + "look\n");
    expected.commandTo = CallsFor(input.substr(0, at) + command);
    // Both runs end with the close of the room file, which the full run makes later.
    constexpr std::size_t kClose = 4;
    static_assert(kWalked[kClose] == FileCall::kClose);
    --expected.commandFrom[kClose];
    --expected.commandTo[kClose];
  }
  const std::string savedLine = "Game saved as " + savedName + ".\n";
  if (saving) {
    ASSERT_NE(expected.success.find(savedLine), std::string::npos);
  }
  // What the saved game's files hold before the SAVE: the fixture's OLD, or nothing.
  const GroupContent beforeSave =
      savedName == "NEW" ? GroupContent(3) : ContentOf(expected.oldSave, kGroups[1]);

  int injected = 0;
  int absorbed = 0;
  int killed = 0;
  for (std::size_t kindIndex = 0; kindIndex < kWalked.size(); ++kindIndex) {
    const FileCall kind = kWalked[kindIndex];
    for (int error : {EIO, ENOSPC, EACCES}) {
      for (int ordinal = 1; ordinal <= calls[kindIndex]; ++ordinal) {
        MemoryFileSystem faulty = Fixture();
        faulty.SetFault({.call = kind, .nth = ordinal, .error = error});
        // What a kill before each call after the failing one would leave,
        // and whether a SAVE had said by then that it failed.
        struct Kill {
          FileMap files;
          bool afterNotSaved;
        };
        std::vector<Kill> kills;
        bool saidNotSaved = false;
        faulty.BeforeCall([&](FileCall, const std::string&) {
          if (!faulty.Injected()) return;
          FileMap now = WrittenFiles(faulty);
          if (kills.empty() || kills.back().files != now ||
              kills.back().afterNotSaved != saidNotSaved) {
            kills.push_back({std::move(now), saidNotSaved});
          }
        });
        const RunResult run = Play(input, faulty, &saidNotSaved);
        ASSERT_TRUE(faulty.Injected());
        ++injected;
        SCOPED_TRACE(Describe(kind, ordinal, error, faulty.InjectedCall().path) +
                     "\n--- transcript ---\n" + run.transcript);
        EXPECT_EQ(run.status, FatalLabel(run.transcript, expected) ? 1 : 0);

        // Nothing left behind but what the next start of the game finishes.
        const std::string injectedRemoval =
            kind == FileCall::kRemove ? faulty.InjectedCall().path : std::string();
        for (const auto& [path, content] : run.files) {
          bool watched = false;
          for (const Group& group : kGroups) {
            watched = watched || std::find(group.begin(), group.end(), path) != group.end();
          }
          EXPECT_TRUE(watched || MayStay(path, run.files, injectedRemoval))
              << "file left behind: " << path;
        }
        // Then each group as some fault-free moment has it.
        const FileMap recovered = Recovered(faulty);
        for (std::size_t i = 0; i < kGroups.size(); ++i) {
          EXPECT_TRUE(expected.states[i].count(ContentOf(recovered, kGroups[i])) != 0)
              << kGroups[i][0] << " and the rest of its group hold no moment of the run";
        }
        for (const auto& [path, content] : recovered) {
          EXPECT_TRUE(std::any_of(kGroups.begin(), kGroups.end(),
                                  [&](const Group& group) {
                                    return std::find(group.begin(), group.end(), path) !=
                                           group.end();
                                  }))
              << "left behind after the next start: " << path;
        }

        const bool inCommand =
            ordinal > expected.commandFrom[kindIndex] && ordinal <= expected.commandTo[kindIndex];
        const std::optional<std::string> label = FatalLabel(run.transcript, expected);
        static const std::regex kNotSaved("Game not saved: [^\n]+\n");
        std::smatch notSaved;

        // A kill at any moment after the failing call leaves as much: each
        // group as some fault-free moment has it once the next start has
        // finished what is left, and nothing of a SAVE that has said it failed.
        killed += static_cast<int>(kills.size());
        for (const auto& [atKill, afterNotSaved] : kills) {
          MemoryFileSystem nextStart = FixtureHolding(atKill);
          const FileMap after = Recovered(nextStart);
          std::string wrong;
          for (std::size_t i = 0; i < kGroups.size() && wrong.empty(); ++i) {
            if (expected.states[i].count(ContentOf(after, kGroups[i])) == 0) {
              wrong = kGroups[i][0] + " and the rest of its group hold no moment of the run";
            }
          }
          if (wrong.empty() && afterNotSaved &&
              ContentOf(after, kGroups[savedGroup]) != beforeSave) {
            wrong = "part of the SAVE that failed is installed";
          }
          if (!wrong.empty()) {
            std::string left;
            for (const auto& [path, content] : atKill) left += " " + path;
            ADD_FAILURE() << "after a kill at a later moment, with" << left << ": " << wrong;
            break;
          }
        }

        if (run.transcript == expected.success && recovered == reference.files) {
          ++absorbed;  // the failure changed nothing: a fault-free outcome
        } else if (saving && inCommand) {
          // A failed SAVE says so, changes nothing and play goes on.
          ASSERT_TRUE(std::regex_search(run.transcript, notSaved, kNotSaved)) << "SAVE not sound";
          std::string asIfSaved = run.transcript;
          asIfSaved.replace(static_cast<std::size_t>(notSaved.position(0)),
                            static_cast<std::size_t>(notSaved.length(0)), savedLine);
          EXPECT_EQ(asIfSaved, expected.success);
          EXPECT_TRUE(ContentOf(run.files, kGroups[savedGroup]) == beforeSave &&
                      ContentOf(recovered, kGroups[savedGroup]) == beforeSave)
              << "a failed SAVE changed or left part of SAVES/" << savedName;
        } else if (loading && inCommand && !label) {
          // A failed LOAD says so and changes nothing.
          EXPECT_EQ(run.transcript, expected.failure);
          EXPECT_EQ(run.files.at("inv.qun"), expected.failureFiles.at("inv.qun"));
          EXPECT_EQ(run.files.at("tim.qun"), expected.failureFiles.at("tim.qun"));
        } else if (loading && inCommand) {
          // Only the entry into the loaded room may fail after the saved game was taken.
          EXPECT_EQ(*label, "cellar.RM");
          EXPECT_EQ(run.files.at("inv.qun"), "torch\r\ngem\r\n");
        } else {
          ASSERT_TRUE(label.has_value()) << "no defined ending";
          EXPECT_FALSE(label->empty());
        }
      }
    }
  }
  std::cout << "[ faults ] " << scenario.name << ": " << injected << " failing calls injected, "
            << absorbed << " without any effect, " << killed << " kills after them\n";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultWalk, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korqun
