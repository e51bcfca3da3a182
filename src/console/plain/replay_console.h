// A replay of what a record (input_record.h) or a walkthrough holds: each
// time the game waits, the next typed line or key is given in place of the
// player's, shown as the console shows one typed (the prompt, the line, a
// line end); once all are given, the console it wraps takes over and the
// player plays on. An input is taken by whatever the game waits for, as in
// plain lines: a key given for a line is an empty line, a line given at a
// pause is the key.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/forwarding_console.h"

namespace korqun {

struct ReplayInput {
  bool key = false;
  std::string line;       // of a typed line
  std::size_t times = 1;  // given so many times in a row

  bool operator==(const ReplayInput&) const = default;
};

// The inputs of a record or walkthrough file, lines ending in LF or CR LF:
// "> line", ">" (an empty line), "> (key)", and ">N line" or ">N (key)" for
// N of them (up to kMostReplayRepeats). Every other line is passed over.
inline constexpr std::size_t kMostReplayRepeats = 100000;
std::vector<ReplayInput> ParseReplay(std::string_view text);
// The inputs of the file at `path` (of at most 64 MiB); 0 or an errno value.
int ReadReplay(const std::string& path, std::vector<ReplayInput>& inputs);

class ReplayConsole final : public ForwardingConsole {
 public:
  // `handOver` is called once, before the first line or key the player gives.
  ReplayConsole(std::unique_ptr<Console> console, std::vector<ReplayInput> inputs,
                std::function<void()> handOver = {})
      : ForwardingConsole(std::move(console)),
        inputs_(std::move(inputs)),
        handOver_(std::move(handOver)) {}

  std::string ReadLine(std::string_view prompt) override;
  void WaitForKey() override;

 private:
  bool Replaying();
  // The next input, taken.
  ReplayInput Take();

  std::vector<ReplayInput> inputs_;
  std::size_t next_ = 0;   // the input given next
  std::size_t given_ = 0;  // how often it has been given
  std::function<void()> handOver_;
};

}  // namespace korqun
