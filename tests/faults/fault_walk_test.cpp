// Walks through every file-system call of scripted games and makes each one
// fail in turn (the Nth open, read, rewind, write, sync, close, rename, remove
// or folder sync), then checks that the run ends in a defined way: the fatal
// file error message, "Game not saved: ..." with play going on, or "Savegame
// not found or corrupt." with nothing changed; exit status 1 after the fatal
// message and 0 otherwise; and every state file and saved game holding one of
// the contents that a fault-free run gives it at some point, never a cut or
// mixed one.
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

#include "console/plain_console.h"
#include "shell/driver.h"
#include "support/memory_file_system.h"

namespace korqun {
namespace {

namespace fs = std::filesystem;

using FileMap = std::map<std::string, std::string>;  // path in the game folder -> content

const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "reliability" / "games";

// The kinds of call the walk makes fail in turn.
constexpr std::array kWalked{FileCall::kOpen,   FileCall::kRead,   FileCall::kWrite,
                             FileCall::kSync,   FileCall::kClose,  FileCall::kRename,
                             FileCall::kRemove, FileCall::kRewind, FileCall::kSyncFolder};
using CallCounts = std::array<int, kWalked.size()>;

CallCounts CountsOf(const MemoryFileSystem& files) {
  CallCounts counts{};
  for (std::size_t i = 0; i < kWalked.size(); ++i) counts[i] = files.Count(kWalked[i]);
  return counts;
}

// The files the interpreter writes: everything but the game's own files.
bool IsGameFile(const std::string& rel) {
  return rel == "int.qun" || rel == "act.qun" || rel.starts_with("rooms/");
}

struct RunResult {
  int status = -1;
  std::string transcript;
  FileMap files;
};

// What an earlier run left in the state files.
constexpr const char* kStaleInventory = "stale\r\n";
constexpr const char* kStaleTimers = "99 stale\r\n";

enum class Scenario { kStateFiles, kSave, kLoad };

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

RunResult Play(const std::string& input, MemoryFileSystem& files) {
  RunResult result;
  {
    PlainConsole console(input, &result.transcript);
    result.status = RunKorqun(console, files);
  }
  result.files = WrittenFiles(files);
  return result;
}

// Every content each written file has after some prefix of the input; a
// missing file is recorded as nullopt.
using StateSet = std::map<std::string, std::set<std::optional<std::string>>>;

void AddSnapshot(StateSet& states, const FileMap& files, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    auto it = files.find(path);
    states[path].insert(it == files.end() ? std::nullopt : std::optional(it->second));
  }
}

const std::vector<std::string> kWatched = {"inv.qun", "tim.qun", "SAVES/OLD.inv", "SAVES/OLD.tim",
                                           "SAVES/OLD.sav"};

struct Expectations {
  std::string success;       // the fault-free transcript
  std::string failure;       // LOAD: the transcript when the saved game is missing
  FileMap failureFiles;      // LOAD: the files then
  StateSet states;           // every content each file has at some moment
  FileMap oldSave;           // SAVES/OLD.* as the fixture holds them
  CallCounts commandFrom{};  // SAVE/LOAD calls: (from, to]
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
  const bool saving = scenario.scenario == Scenario::kSave;
  const bool loading = scenario.scenario == Scenario::kLoad;
  Expectations expected;
  for (const char* ext : {"inv", "tim", "sav"}) {
    std::string rel = std::string("SAVES/OLD.") + ext;
    expected.oldSave[rel] = Fixture().File("vault/" + rel).value();
  }
  expected.states["inv.qun"].insert(kStaleInventory);
  expected.states["tim.qun"].insert(kStaleTimers);
  for (const auto& [path, content] : expected.oldSave) expected.states[path].insert(content);
  // The fault-free runs, with a snapshot of the files after every change.
  CallCounts calls{};
  RunResult reference;
  for (bool missingSave : {false, true}) {
    if (missingSave && !loading) break;
    MemoryFileSystem recording = Fixture(missingSave);
    recording.AfterCall([&](const RecordedCall& call) {
      if (call.call != FileCall::kRead) {
        AddSnapshot(expected.states, WrittenFiles(recording), kWatched);
      }
    });
    RunResult run = Play(input, recording);
    ASSERT_EQ(run.status, 0);
    AddSnapshot(expected.states, run.files, kWatched);
    if (!missingSave) {
      reference = run;
      calls = CountsOf(recording);
    }
  }
  expected.success = reference.transcript;
  if (loading) {
    // The fault runs have the saved inventory: its old content counts.
    expected.states["SAVES/OLD.inv"].insert(expected.oldSave["SAVES/OLD.inv"]);
    MemoryFileSystem withoutSave = Fixture(true);
    RunResult notFound = Play(input, withoutSave);
    expected.failure = notFound.transcript;
    expected.failureFiles = notFound.files;
    ASSERT_NE(expected.failure.find("Savegame not found or corrupt.\n"), std::string::npos);
  }
  // Which calls belong to the SAVE or LOAD command: those after a turn that
  // does nothing but tick, up to the end of the command.
  const std::string command = saving ? "save old\n" : "load old\n";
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
  if (saving) {
    ASSERT_NE(expected.success.find("Game saved as OLD.\n"), std::string::npos);
  }

  int injected = 0;
  int absorbed = 0;
  for (std::size_t kindIndex = 0; kindIndex < kWalked.size(); ++kindIndex) {
    const FileCall kind = kWalked[kindIndex];
    for (int error : {EIO, ENOSPC, EACCES}) {
      for (int ordinal = 1; ordinal <= calls[kindIndex]; ++ordinal) {
        MemoryFileSystem faulty = Fixture();
        faulty.SetFault({.call = kind, .nth = ordinal, .error = error});
        const RunResult run = Play(input, faulty);
        ASSERT_TRUE(faulty.Injected());
        ++injected;
        SCOPED_TRACE(Describe(kind, ordinal, error, faulty.InjectedCall().path) +
                     "\n--- transcript ---\n" + run.transcript);
        EXPECT_EQ(run.status, FatalLabel(run.transcript, expected) ? 1 : 0);

        // Every file as some fault-free moment has it; no temporary left
        // behind unless removing it was the failing call.
        for (const std::string& path : kWatched) {
          auto it = run.files.find(path);
          std::optional<std::string> content =
              it == run.files.end() ? std::nullopt : std::optional(it->second);
          EXPECT_TRUE(expected.states[path].count(content) != 0)
              << path << " holds " << (content ? "\"" + *content + "\"" : "nothing");
        }
        for (const auto& [path, content] : run.files) {
          bool known = std::find(kWatched.begin(), kWatched.end(), path) != kWatched.end();
          bool leftover =
              kind == FileCall::kRemove && "./vault/" + path == faulty.InjectedCall().path;
          EXPECT_TRUE(known || leftover) << "file left behind: " << path;
        }

        const bool inCommand =
            ordinal > expected.commandFrom[kindIndex] && ordinal <= expected.commandTo[kindIndex];
        const std::optional<std::string> label = FatalLabel(run.transcript, expected);
        static const std::regex kNotSaved("Game not saved: [^\n]+\n");
        std::smatch notSaved;
        if (run.transcript == expected.success && run.files == reference.files) {
          ++absorbed;  // the failure changed nothing: a fault-free outcome
        } else if (saving && inCommand) {
          // A failed SAVE says so, changes nothing and play goes on.
          ASSERT_TRUE(std::regex_search(run.transcript, notSaved, kNotSaved)) << "SAVE not sound";
          std::string asIfSaved = run.transcript;
          asIfSaved.replace(static_cast<std::size_t>(notSaved.position(0)),
                            static_cast<std::size_t>(notSaved.length(0)), "Game saved as OLD.\n");
          EXPECT_EQ(asIfSaved, expected.success);
          for (const auto& [path, content] : expected.oldSave) {
            EXPECT_EQ(run.files.at(path), content) << path << " changed by a failed SAVE";
          }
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
            << absorbed << " without any effect\n";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultWalk, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korqun
