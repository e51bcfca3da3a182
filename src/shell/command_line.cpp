#include "shell/command_line.h"

namespace korqun {

const std::string_view kHelpText =
    "Usage: korqun [OPTION]... [GAME]\n"
    "Plays the text adventure in the game folder GAME, or in the one named at the\n"
    "prompt. A GAME that holds a \"/\" is played from the folder it lies in, so\n"
    "`korqun ~/games/lighthouse` works from anywhere. A plain name that is no\n"
    "folder here is looked for among the installed games: in\n"
    "$XDG_DATA_HOME/korqun/games (~/.local/share/korqun/games), then in\n"
    "games/korqun of each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share).\n"
    "At the prompt a game is looked for here only.\n"
    "\n"
    "  --plain             plain lines, even in a terminal\n"
    "  --transcript FILE   add to FILE the plain lines of the whole run, typed\n"
    "                      lines included (`korqun | tee log` leaves out what is\n"
    "                      typed at a terminal, which shows it itself)\n"
    "  --classic-colours   grey text on black and a black-on-grey status line\n"
    "                      (not when NO_COLOR is set)\n"
    "  --trace             show the interpreter's DEBUG: lines\n"
    "  --list              list the games found here and installed (name, title,\n"
    "                      folder) and exit\n"
    "  --where GAME        show the folder that holds GAME's state and saved games\n"
    "                      and exit\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "While playing, UNDO takes back the last turn, and again further back (up to\n"
    "100 turns), unless the game answers UNDO itself; SAVE NAME and LOAD NAME\n"
    "keep a game in the game folder's SAVES folder and bring it back.\n"
    "\n"
    "A game folder you may write keeps the inventory, the timers and the saved\n"
    "games itself. One you cannot write (an installed game, read-only media)\n"
    "keeps them in a folder of your own, $XDG_STATE_HOME/korqun/NAME-HASH\n"
    "(~/.local/state/korqun/NAME-HASH when XDG_STATE_HOME is not set).\n"
    "\n"
    "Exit status: 0 when the game is over or quit, or the input ends; 1 when a\n"
    "game or one of its files cannot be used, or the transcript cannot be\n"
    "written; 2 for a wrong command line; 128+N when signal N (an interrupt, a\n"
    "termination, a hang-up) ends the run.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command;
  auto usageError = [&command](std::string error) {
    command.action = CommandLine::Action::kUsageError;
    command.error = std::move(error);
    return command;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      if (command.game) return usageError("only one GAME can be given");
      command.game = argument;
      continue;
    }
    if (argument == "--list" || argument == "--where") {
      command.action =
          argument == "--list" ? CommandLine::Action::kList : CommandLine::Action::kWhere;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (name == "--transcript") {
      if (!value) {
        if (i + 1 == arguments.size()) return usageError("option '--transcript' needs a FILE");
        value = arguments[++i];
      }
      command.transcript = *value;
      continue;
    }
    if (value) return usageError("option '" + name + "' takes no value");
    if (name == "-h" || name == "--help") {
      command.action = CommandLine::Action::kHelp;
      return command;
    }
    if (name == "--version") {
      command.action = CommandLine::Action::kVersion;
      return command;
    }
    if (name == "--plain") {
      command.plain = true;
    } else if (name == "--classic-colours") {
      command.classicColours = true;
    } else if (name == "--trace") {
      command.trace = true;
    } else {
      return usageError("unknown option '" + argument + "'");
    }
  }
  if (command.action == CommandLine::Action::kList && command.game) {
    return usageError("option '--list' takes no GAME");
  }
  if (command.action == CommandLine::Action::kWhere && !command.game) {
    return usageError("option '--where' needs a GAME");
  }
  return command;
}

std::optional<GamePath> SplitGamePath(std::string_view game) {
  if (game.find('/') == std::string_view::npos) return std::nullopt;
  while (game.size() > 1 && game.back() == '/') game.remove_suffix(1);
  std::size_t slash = game.rfind('/');
  if (slash == std::string_view::npos) return GamePath{".", std::string(game)};
  if (game == "/") return GamePath{"/", ""};
  std::string folder(game.substr(0, slash));
  if (folder.empty()) folder = "/";
  return GamePath{std::move(folder), std::string(game.substr(slash + 1))};
}

std::string ShownPath(std::string_view changedInto, std::string_view path) {
  if (!path.starts_with("./")) return std::string(path);
  path.remove_prefix(2);
  while (path.starts_with("/")) path.remove_prefix(1);  // "./" + "/x": still relative
  if (changedInto.empty() || changedInto == ".") return std::string(path);
  std::string shown(changedInto);
  if (!shown.ends_with('/')) shown += '/';
  shown.append(path);
  return shown;
}

}  // namespace korqun
