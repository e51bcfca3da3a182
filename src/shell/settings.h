// The player's settings file, $XDG_CONFIG_HOME/korqun/korqun.conf
// (~/.config/korqun/korqun.conf): lines "key = value", blank lines and lines
// that begin with "#" between them. A line the reader cannot take (an unknown
// key, a value a key does not take, no "=") is passed over with a warning for
// standard error, never an error: the game plays the same with or without
// the file. The keys:
//
//   transcripts = yes|no     keep a transcript of each game played in a
//                            terminal (yes)
//   screen-reader = yes|no   the terminal's screen-reader mode (no)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korqun {

struct Settings {
  bool transcripts = true;
  bool screenReader = false;
};

struct SettingsRead {
  Settings settings;
  // "PATH:LINE: what is wrong", or "PATH: reason" for a file that cannot be read.
  std::vector<std::string> warnings;
};

// The settings file's path: under $XDG_CONFIG_HOME when it is an absolute
// path, else under $HOME/.config; "" when neither is known.
std::string SettingsPath(const std::optional<std::string>& configHome,
                         const std::optional<std::string>& home);

// The settings in a file's text; `path` names it in the warnings.
SettingsRead ParseSettings(std::string_view text, std::string_view path);

// The settings in the file at `path`: the defaults when there is no such
// file (or no path, or a folder on the way may not be entered), with a
// warning when it is there but cannot be read.
SettingsRead ReadSettingsFile(const std::string& path);

}  // namespace korqun
