// A terminal's kept game: the running game as it stood at its last prompt,
// kept in kept/ of the game's state folder, STATE_HOME/korqun/NAME-HASH
// (HoldPlayerFolderOf in gamefiles/state_folder.h), whether or not the game
// folder may be written, so that a run that is killed, hung up or closed
// goes on there the next time. It costs little per turn: at each prompt one
// write adds to a journal held open what the screen showed since the last
// prompt, the inventory and timer files when they have changed, and the
// room, the score and the step count. The journal is written anew beside it
// and put in its place (whole or not at all) at the first prompt of a run,
// once it has grown long, and after a write that failed. Its folder is
// locked while the store is held: one run keeps a game at a time.
//
// The journal: "Kor-QUN kept journal 1\n", then entries, each a letter and
// its fields (kept_fields.h): the screen's steps ("c" a clear, "s" title
// score-part column, "n" no status line, "p" text, "l" a line end, "m" rows
// column), "f" inventory timers, and "t" room score steps, which ends what
// one prompt adds. What follows the last whole "t" is not taken.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/kept/screen_keeper.h"
#include "files/file_system.h"
#include "gamefiles/prompt_snapshot.h"

namespace korqun {

class KeptStore {
 public:
  // A journal longer than this is written anew at the next prompt.
  static constexpr std::size_t kLongJournal = 256 * 1024;

  // The store of the game folder at `realPath`, held and locked; nullptr
  // when it cannot be made there or another run holds it.
  static std::unique_ptr<KeptStore> Open(FileSystem& files, const std::string& stateHome,
                                         const std::string& realPath);
  KeptStore(FileSystem& files, int folder) : files_(files), folder_(folder) {}
  ~KeptStore();
  KeptStore(const KeptStore&) = delete;
  KeptStore& operator=(const KeptStore&) = delete;

  // The game kept at its last prompt, if any: its state files and its
  // window included.
  std::optional<PromptSnapshot> Read();
  // At a prompt: keeps the snapshot with what `screen` shows (the
  // snapshot's own window is not looked at). Its state files are given when
  // they have changed since the last Keep (both), and must be at the first;
  // without them they are as they were.
  void Keep(const PromptSnapshot& prompt, ScreenKeeper& screen);
  // A prompt that is not kept (its state files could not be read): the
  // prompt kept before it stands, and the next Keep writes the journal anew.
  void Skip(ScreenKeeper& screen);
  // Forgets the kept game: the player chose a new game, quit, or the game is
  // over. The next Keep starts a journal anew.
  void Drop();

  // Whether the state files have been kept in this run: until they are,
  // Keep needs them.
  bool HasFiles() const { return keptFiles_.has_value(); }

 private:
  bool WriteAnew(const std::string& journal);
  void CloseJournal();

  FileSystem& files_;
  int folder_;
  int journal_ = -1;         // held open for appending; -1 until written, and after a failure
  std::size_t written_ = 0;  // the journal's length
  std::size_t anewAt_ = 0;   // its length when it was last written anew
  std::optional<std::array<FileContent, kStateFiles>> keptFiles_;
};

// What a journal holds; for the store and its tests.
std::optional<PromptSnapshot> ParseKeptJournal(std::string_view journal);

}  // namespace korqun
