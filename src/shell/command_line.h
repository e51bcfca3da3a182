// The command line: korqun [OPTION]... [GAME], korqun --list, korqun --where
// GAME, korqun --transcripts GAME. With no arguments the interpreter asks for the game at its
// prompt, as it always has.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/option_table.h"

namespace korqun {

// A GAME that holds a "/": the folder to change into and the game folder's
// name in it.
struct GamePath {
  std::string folder;
  std::string name;
};

struct CommandLine {
  // kList: the games found, one a line; kWhere: the folder of GAME's state;
  // kTranscripts: the transcripts kept of GAME.
  enum class Action { kPlay, kHelp, kVersion, kList, kWhere, kTranscripts, kUsageError };
  Action action = Action::kPlay;
  std::optional<std::string> game;
  // GAME split once into its folder and name, when it holds a "/".
  std::optional<GamePath> gamePath;
  std::optional<std::string> transcript;
  std::optional<std::string> record;  // --record FILE: what is typed
  std::optional<std::string> replay;  // --replay FILE: played first
  bool plain = false;
  // The terminal's screen-reader mode: --screen-reader, or the settings
  // file's screen-reader = yes (shell/settings.h) once it has been read.
  bool screenReader = false;
  bool classicColours = false;
  bool trace = false;
  bool noConfig = false;  // the settings file is not read (shell/settings.h)
  std::string error;      // for kUsageError: what is wrong, in a few words
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string HelpText();
// The one line that follows a usage error.
inline constexpr std::string_view kUsageLine =
    "usage: korqun [OPTION]... [GAME] (see korqun --help)";

// GAME's folder and name, for a GAME that holds a "/"; nothing for a plain
// name.
std::optional<GamePath> SplitGamePath(std::string_view game);

// A path of the interpreter's ("./" + game folder + ...), as the player named
// it from where the program started: with the folder changed into before it.
std::string ShownPath(std::string_view changedInto, std::string_view path);

}  // namespace korqun
