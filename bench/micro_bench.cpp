// Micro-benchmarks of the helpers every turn leans on: the line reader, the
// script line reader, the label search over a big room file, the inventory
// test and the number parser; and a turn of the terminal back end on a
// pseudo-terminal, also with the running game kept at each prompt. Files are real files in a
// temporary folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/kept/screen_keeper.h"
#include "console/plain/plain_console.h"
#include "console/plain/transcript_console.h"
#include "console/terminal/history.h"
#include "console/terminal/review.h"
#include "console/terminal/terminal_console.h"
#include "files/line_reader.h"
#include "files/numbers.h"
#include "gamefiles/game.h"
#include "gamefiles/game_file.h"
#include "gamefiles/state_files.h"
#include "script/run_action.h"
#include "shell/kept_store.h"
#include "state/inventory.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding the game folder "g"; the process works inside it,
// since every game path is relative.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/korqun-micro-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "g" / "rooms");
    fs::current_path(root_);
    WriteRoom(2000);
    std::string inventory;
    for (int i = 0; i < 500; ++i) inventory += "gem" + std::to_string(1000 + i) + "\r\n";
    Write("g/inv.qun", inventory);
  }
  ~Scratch() {
    fs::current_path("/");
    fs::remove_all(root_);
  }

  // A room of the benchmark game's shape: description, blocks, notes.
  void WriteRoom(int lines) {
    std::string text = "[KORQUN ROOM]\r\nChamber\r\n&DESC\r\n";
    for (int i = 0; i < 40; ++i)
      text += "The chamber is long and low; line " + std::to_string(i) + ".\r\n";
    text += "%H\r\n[ACTION]\r\n";
    int written = 46;
    for (int k = 0; written + 5 <= lines; ++k, written += 5) {
      text += "@EXAMINE THING" + std::to_string(k) +
              "\r\nSAY It is an ordinary thing.\r\n"
              "# a comment line\r\nSAY Nothing about it is remarkable.\r\nEND\r\n";
    }
    for (; written < lines; ++written) text += "A note scratched into the wall.\r\n";
    Write("g/rooms/big.rm", text);
  }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  fs::path root_;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

constexpr const char* kRoom = "./g/rooms/big.rm";

void BM_LineReader(benchmark::State& state) {
  TheScratch();
  korqun::FileSystem& files = korqun::RealFileSystem();
  int handle = -1;
  if (files.Open(kRoom, korqun::Access::kRead, handle) != 0) std::abort();
  korqun::LineReader reader(files, handle);
  std::size_t bytes = 0;
  for (auto _ : state) {
    reader.Rewind();
    std::string_view line;
    while (reader.NextLine(line)) bytes += line.size() + 2;
  }
  files.Close(handle);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LineReader);

struct GameFixture {
  korqun::PlainConsole console{std::string(), nullptr};
  korqun::Game game{console, korqun::RealFileSystem()};
  GameFixture() {
    TheScratch();
    game.state.gameFolder = "g";
  }
};

void BM_ReadScriptLine(benchmark::State& state) {
  GameFixture fixture;
  korqun::GameFile room(fixture.game, korqun::GameFilePath{kRoom, {}}, korqun::Access::kRead);
  std::size_t lines = 0;
  for (auto _ : state) {
    room.Rewind();
    while (std::optional<std::string_view> line = korqun::ReadScriptLineView(fixture.game, room)) {
      benchmark::DoNotOptimize(line->data());
      ++lines;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(lines));
}
BENCHMARK(BM_ReadScriptLine);

// A label that is missing: the search reads the whole 2,000-line room file.
void BM_RunActionMissingLabel(benchmark::State& state) {
  GameFixture fixture;
  korqun::GameFile room(fixture.game, korqun::GameFilePath{kRoom, {}}, korqun::Access::kRead);
  for (auto _ : state) {
    room.Rewind();
    if (korqun::RunAction(fixture.game, "@DANCE WILDLY", room)) std::abort();
  }
}
BENCHMARK(BM_RunActionMissingLabel);

// Opens, scans and closes the 500-item inventory file.
void BM_HasItem(benchmark::State& state) {
  GameFixture fixture;
  const std::string item = state.range(0) != 0 ? "gem1499" : "no such gem";
  for (auto _ : state) benchmark::DoNotOptimize(korqun::HasItem(fixture.game, item, "g.RM"));
}
BENCHMARK(BM_HasItem)->ArgName("found_last")->Arg(1)->Arg(0);

void BM_NumericValue(benchmark::State& state) {
  static const char* const kTexts[] = {" 12", "SCORE", "-3", "1 2 5 points", "&H1F", "3.5E2"};
  double sum = 0;
  for (auto _ : state) {
    for (const char* text : kTexts) sum += korqun::NumericValue(text);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 6);
}
BENCHMARK(BM_NumericValue);

// A pseudo-terminal of 80x24 whose output a thread reads away.
class DrainedTerminal {
 public:
  DrainedTerminal() {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    drain_ = std::thread([master = master_] {
      char buffer[65536];
      while (::read(master, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~DrainedTerminal() {
    ::close(slave_);  // the drain's read ends
    drain_.join();
    ::close(master_);
  }
  DrainedTerminal(const DrainedTerminal&) = delete;
  DrainedTerminal& operator=(const DrainedTerminal&) = delete;

  int Master() const { return master_; }
  int Slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread drain_;
};

// One turn on the terminal: the typed line (its keys come before the prompt)
// and four lines of answer, or on every tenth turn a room entered (a clear,
// the status line, a description of twelve lines).
void PlayTurn(korqun::Console& console, int master, long turn) {
  if (::write(master, "examine the wall\r", 17) != 17) std::abort();
  console.Print("Keeper");
  benchmark::DoNotOptimize(console.ReadLine("> "));
  if (turn % 10 == 0) {
    console.ClearWindow();
    console.DrawStatusLine(korqun::StatusLine{"The Chamber", "| 5/100 ", 72});
    for (int i = 0; i < 12; ++i) {
      console.PrintLine("The chamber is long and low, its walls sweating in the lamplight.");
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      console.PrintLine("Nothing about it is remarkable, though you look for a long while.");
    }
  }
  console.PrintLine("");
}

// A turn (PlayTurn) on the terminal's full screen, 80x24, what is drawn read
// away by a thread.
void BM_TerminalTurn(benchmark::State& state) {
  DrainedTerminal terminal;  // outlives the console
  korqun::TerminalConsole console(terminal.Slave(), terminal.Slave());
  long turn = 0;
  for (auto _ : state) PlayTurn(console, terminal.Master(), turn++);
}
BENCHMARK(BM_TerminalTurn);

// The same turn in a terminal that keeps the running game and its transcript
// (as korqun does): the screen's steps kept through a ScreenKeeper, the
// transcript written to a file and, at each prompt, the journal's one write
// (shell/kept_store.h); with the argument 1 the state files are read and kept
// at every prompt, as after a turn that changed them.
void BM_TerminalTurnKept(benchmark::State& state) {
  TheScratch();
  const bool filesChanged = state.range(0) != 0;
  DrainedTerminal terminal;  // outlives the console
  int transcriptError = 0;
  const int transcript = ::open((fs::current_path() / "transcript.txt").c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (transcript < 0) std::abort();
  korqun::ScreenKeeper console(std::make_unique<korqun::TranscriptConsole>(
      std::make_unique<korqun::TerminalConsole>(terminal.Slave(), terminal.Slave()), transcript,
      transcriptError));
  korqun::FileSystem& files = korqun::RealFileSystem();
  std::unique_ptr<korqun::KeptStore> store = korqun::KeptStore::Open(
      files, (fs::current_path() / "state").string(), (fs::current_path() / "g").string());
  if (!store) std::abort();
  korqun::Game game(console, files);
  game.state.gameFolder = "g";
  long turn = 0;
  for (auto _ : state) {
    korqun::PromptSnapshot kept;
    kept.room = "chamber";
    kept.stepCount = static_cast<std::int16_t>(turn % 30000);
    if (filesChanged || turn == 0) {
      kept.files = {korqun::ReadStateFileContent(game, korqun::StateFile::kInventory),
                    korqun::ReadStateFileContent(game, korqun::StateFile::kTimers)};
    }
    store->Keep(kept, console);
    PlayTurn(console, terminal.Master(), turn++);
  }
}
BENCHMARK(BM_TerminalTurnKept)->ArgName("files_changed")->Arg(0)->Arg(1);

// What PgUp costs at the longest: the first one of a look back lays the
// screen's whole history (its 1,000 lines, in rooms of 40) out at a size,
// packed, and shows one view of it.
void BM_TerminalReviewPage(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  const auto columns = static_cast<int>(state.range(1));
  korqun::ScreenHistory history;
  for (int line = 0; line < 1200; ++line) {
    if (line % 40 == 0) {
      history.ClearWindow();
      history.DrawStatusLine(korqun::StatusLine{"The Chamber", "| 5/100 ", 72});
    }
    history.Print("The chamber is long and low, its walls sweating in the lamplight, line " +
                      std::to_string(line) + ".",
                  korqun::Wrap::kWords);
    history.LineEnd();
  }
  const korqun::ScreenModel live = history.Replay(rows, columns);
  for (auto _ : state) {
    korqun::ScreenReview review;
    review.PageUp(history, live);
    benchmark::DoNotOptimize(review.Picture(live));
  }
}
BENCHMARK(BM_TerminalReviewPage)->Args({24, 80})->Args({60, 200})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
