// The transcripts a terminal keeps of every game played in it, unasked: the
// bytes --transcript writes (console/plain/transcript_console.h), one file a
// run in STATE_HOME/korqun/transcripts/NAME-HASH/, NAME-HASH named as the
// game's state folder is (gamefiles/state_folder.h). A file is named by the
// time its run began, YYYYMMDD-HHMMSS.txt in UTC (-2.txt, -3.txt and on for
// more runs in that second); the newest kMostTranscripts of a game are kept.
// Beside each, the same name with .room holds the title of the room its run
// showed last, for the listing. A transcript that cannot be made or written
// leaves the game as it is.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace korqun {

struct Game;

inline constexpr std::size_t kMostTranscripts = 50;
// The folder of korqun/ under STATE_HOME that holds the games' transcripts.
inline constexpr std::string_view kTranscriptsFolder = "transcripts";

class TranscriptKeeper {
 public:
  // `begin` takes over the file descriptor of the run's transcript once its
  // game is known (TranscriptConsole::Begin). `files` finds the game and
  // makes the folders.
  TranscriptKeeper(FileSystem& files, std::string stateHome, std::function<void(int fd)> begin)
      : files_(files), stateHome_(std::move(stateHome)), begin_(std::move(begin)) {}

  // The start prompt has the run's game: its transcript begins, once a run.
  void GameChosen(Game& game);
  // At a prompt: the room's title, when it is not the one noted last.
  void AtPrompt(const Game& game);

 private:
  FileSystem& files_;
  std::string stateHome_;
  std::function<void(int)> begin_;
  bool begun_ = false;
  std::string path_;  // the transcript's, without ".txt"; empty when there is none
  std::optional<std::string> room_;
};

// A new transcript in `folder` for a run begun at `now`, the oldest beyond
// the newest kMostTranscripts removed; its file descriptor and path (without
// ".txt"), or -1.
int BeginTranscript(const std::string& folder, std::time_t now, std::string& path);

struct KeptTranscript {
  std::string path;
  std::time_t began = 0;
  std::string room;  // empty when none was noted
};
// The transcripts kept of the game folder at `realPath`, newest first;
// nothing is made.
std::vector<KeptTranscript> TranscriptsOf(FileSystem& files, const std::string& stateHome,
                                          const std::string& realPath);

}  // namespace korqun
