// A record of what the player typed, in the form of a walkthrough file
// (walkthrough/walkthrough_file.h), so that --replay plays it again and
// korqun-test takes it as one test: "> line" for each typed line (">" for an
// empty one) and "> (key)" for each key at a pause, after a note and the
// test's line. Each is written as soon as the game has it, so that a run
// that is killed leaves everything typed before. The keys the terminal takes
// for its own [MORE] never reach the game, and depend on the screen's size:
// they are not recorded. A write that fails ends the record (it never has a
// gap): the run plays on, and the first failure is handed back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/forwarding_console.h"
#include "console/stop_signals.h"

namespace korqun {

// Opens a record file, created or emptied; 0 or an errno value.
int OpenRecord(const std::string& path, int& fd);

// "> line", or ">" for an empty line, with its line end.
std::string RecordedLine(std::string_view typed);

class RecordingConsole final : public ForwardingConsole {
 public:
  // Takes over the file descriptor and writes the record's first lines.
  // writeError receives the errno value of the first write (or close) that
  // failed; it must outlive the console.
  RecordingConsole(std::unique_ptr<Console> console, int fd, int& writeError);
  ~RecordingConsole() override;
  RecordingConsole(const RecordingConsole&) = delete;
  RecordingConsole& operator=(const RecordingConsole&) = delete;

  // A line that answered a prompt without being typed here (the game named
  // on the command line), recorded as if typed.
  void RecordTyped(std::string_view line) { Write(RecordedLine(line)); }

  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 private:
  void Write(std::string_view bytes);

  int fd_;
  StoppableOutput output_;
  bool writing_ = true;
  int& writeError_;
};

}  // namespace korqun
