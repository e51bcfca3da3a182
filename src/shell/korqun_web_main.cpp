// The interpreter in a web page: the page has put the game folder into the
// working directory and its saved games into the folder's SAVES folder
// before the program starts. Where the player goes on with a game the page
// kept, its state files are put back and the run takes up that prompt;
// otherwise the run starts at the banner. A game the page kept for another
// version of its game is handed back as a saved game. At every prompt the
// game is handed to the page to keep, and a game that is over is dropped.
// The run's plain transcript goes to the page, for the page to keep.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "console/web/emscripten_page.h"
#include "console/web/web_console.h"
#include "shell/driver.h"
#include "shell/kept_game.h"
#include "shell/page_transcript.h"
#include "shell/web_file_system.h"

int main() {
  using korqun::EmscriptenPage;
  EmscriptenPage page;
  korqun::WebFileSystem files(korqun::RealFileSystem(), EmscriptenPage::KeepFolder,
                              [] { return EmscriptenPage::LockGame() ? 0 : EWOULDBLOCK; });
  korqun::RunOptions options;
  if (std::optional<std::string> bytes = EmscriptenPage::FormerGame()) {
    if (std::optional<korqun::KeptGame> kept = korqun::DecodeKeptGame(*bytes)) {
      const korqun::SavedGameFiles saved = korqun::SavedGameOf(*kept);
      EmscriptenPage::SaveFormerGame(saved.inventory, saved.timers, saved.state);
    } else {
      EmscriptenPage::SetGameAside();
    }
  }
  if (std::optional<std::string> bytes = EmscriptenPage::KeptGame()) {
    std::optional<korqun::KeptGame> kept = korqun::DecodeKeptGame(*bytes);
    if (kept && korqun::PutKeptGame(files, *kept) == 0) {
      options.gameAnswer = kept->folder;
      options.keptPrompt = std::move(kept->snapshot);
      options.keptPrompt->files = {};  // put back already: the run takes them as they stand
    } else {
      EmscriptenPage::SetGameAside();  // a new game, then
    }
  }
  int status = 1;
  {
    korqun::PageTranscript console(std::make_unique<korqun::WebConsole>(page),
                                   EmscriptenPage::AddToTranscript);
    // The transcript is kept with the game, up to the prompt.
    options.watch.atPrompt = [&console](korqun::Game& game) {
      console.HandOver();
      if (std::optional<korqun::KeptGame> kept = korqun::TakeKeptGame(game)) {
        EmscriptenPage::KeepGame(korqun::EncodeKeptGame(*kept));
      }
    };
    options.watch.gameOver = [] { EmscriptenPage::DropGame(); };
    try {
      status = korqun::RunKorqun(console, files, options).exitStatus;
    } catch (const std::bad_alloc&) {
      std::fputs("korqun: out of memory\n", stderr);
    }
  }  // the rest of the transcript goes to the page
  EmscriptenPage::Ended();
  return status;
}
