/*
 * Turns the program's arguments into one CommandLine and builds the --help text, both from the
 * same option table. ParseCommandLine goes through the items that ReadCommandLine makes of the
 * table and the arguments, and checks how the action and GAME fit together after the last one. A
 * GAME with a slash is also split into folder and name; ShownPath goes the other way and puts the
 * folder changed into back before a path.
 */
#include "shell/command_line.h"

#include "files/paths.h"

namespace korqun {

namespace {

// Each id ties a row of kOptions to its case in ParseCommandLine. That switch has no default, so a
// compiler that warns about missing enumerators points to an option added here without a case.
enum OptionId : int {
  kPlain,
  kScreenReader,
  kTranscript,
  kRecord,
  kReplay,
  kClassicColours,
  kTrace,
  kNoConfig,
  kList,
  kWhere,
  kTranscripts,
  kHelp,
  kVersion
};

// A row with .argument takes a value, as --transcript takes FILE. A row with .operand takes none
// itself: GAME comes as an item of its own, so "g --where" and "--where g" read alike.
constexpr Option kOptions[] = {
    {.id = kPlain, .name = "--plain", .help = "plain lines, even in a terminal"},
    {.id = kScreenReader,
     .name = "--screen-reader",
     .help = "lines for a screen reader: no cursor movement, no [MORE],\n"
             "the status as a line when it changes; line editing stays\n"
             "(also the setting screen-reader = yes)"},
    {.id = kTranscript,
     .name = "--transcript",
     .argument = "FILE",
     .help = "add to FILE the plain lines of the whole run, typed\n"
             "lines included (`korqun | tee log` leaves out what is\n"
             "typed at a terminal, which shows it itself)"},
    {.id = kRecord,
     .name = "--record",
     .argument = "FILE",
     .help = "write to FILE each line typed and each key pressed at a\n"
             "pause, as a walkthrough writes them (> line, > (key))"},
    {.id = kReplay,
     .name = "--replay",
     .argument = "FILE",
     .help = "give the game the typed lines and keys of FILE (a record\n"
             "or a walkthrough), then go on from the keyboard"},
    {.id = kClassicColours,
     .name = "--classic-colours",
     .help = "grey text on black and a black-on-grey status line\n"
             "(not when NO_COLOR is set)"},
    {.id = kTrace, .name = "--trace", .help = "show the interpreter's DEBUG: lines"},
    {.id = kNoConfig,
     .name = "--no-config",
     .help = "leave the settings file unread\n"
             "($XDG_CONFIG_HOME/korqun/korqun.conf)"},
    {.id = kList,
     .name = "--list",
     .help = "list the games found here and installed (name, title,\n"
             "folder) and exit"},
    {.id = kWhere,
     .name = "--where",
     .operand = "GAME",
     .help = "show the folder that holds GAME's state and saved games\n"
             "(and the other one, where saved games lie there too)\n"
             "and exit"},
    {.id = kTranscripts,
     .name = "--transcripts",
     .operand = "GAME",
     .help = "list the transcripts kept of GAME played in a terminal,\n"
             "newest first (path, date, last room), and exit"},
    {.id = kHelp, .name = "--help", .shortName = "-h", .help = "show this help and exit"},
    {.id = kVersion, .name = "--version", .help = "show the version and exit"},
};

constexpr std::string_view kHelpHead =
    "Usage: korqun [OPTION]... [GAME]\n"
    "Plays the text adventure in the game folder GAME, or in the one named at the\n"
    "prompt. A GAME that holds a \"/\" is played from the folder it lies in, so\n"
    "`korqun ~/games/lighthouse` works from anywhere. A plain name that is no\n"
    "folder here is looked for among the installed games: in\n"
    "$XDG_DATA_HOME/korqun/games (~/.local/share/korqun/games), then in\n"
    "games/korqun of each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share).\n"
    "At the prompt a game is looked for here only.\n"
    "\n";

// The limits quoted here, 100 turns and 50 transcripts, are plain text tied to no constant, so a
// change of either has to be made here by hand too.
constexpr std::string_view kHelpTail =
    "\n"
    "While playing, UNDO takes back the last turn, and again further back (up to\n"
    "100 turns), unless the game answers UNDO itself; SAVE NAME and LOAD NAME\n"
    "keep a game in the game folder's SAVES folder and bring it back.\n"
    "\n"
    "A game folder you may write keeps the inventory, the timers and the saved\n"
    "games itself. An installed game, whoever plays it, and one you cannot\n"
    "write (read-only media) keep them in a folder of your own,\n"
    "$XDG_STATE_HOME/korqun/NAME-HASH (~/.local/state/korqun/NAME-HASH when\n"
    "XDG_STATE_HOME is not set): nothing is written in the installed games.\n"
    "\n"
    "A game played in a terminal is kept at every prompt, and the next start of\n"
    "it in a terminal asks whether to go on with it; its transcript is kept\n"
    "too, under $XDG_STATE_HOME/korqun/transcripts (the newest 50 of a game).\n"
    "Settings: $XDG_CONFIG_HOME/korqun/korqun.conf (~/.config/korqun/korqun.conf).\n"
    "\n"
    "Exit status: 0 when the game is over or quit, or the input ends; 1 when a\n"
    "game or one of its files cannot be used, or the transcript or the record\n"
    "cannot be written; 2 for a wrong command line; 128+N when signal N (an\n"
    "interrupt, a termination, a hang-up) ends the run.\n";

}  // namespace

std::string HelpText() {
  return std::string(kHelpHead) + OptionHelp(kOptions) + std::string(kHelpTail);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  using Kind = CommandLineItem::Kind;
  CommandLine command;
  // Fields filled before the error keep their values in the copy returned, so a caller has to look
  // at the action first.
  auto usageError = [&command](std::string error) {
    command.action = CommandLine::Action::kUsageError;
    command.error = std::move(error);
    return command;
  };
  // A later item overrides an earlier one: of two --transcript options the last FILE stays, and
  // "--list --where g" ends as --where.
  for (const CommandLineItem& item : ReadCommandLine(kOptions, arguments)) {
    if (item.kind == Kind::kError) return usageError(item.text);
    if (item.kind == Kind::kOperand) {
      // A second GAME is refused even when it repeats the first.
      if (command.game) return usageError("only one GAME can be given");
      command.game = item.text;
      continue;
    }
    switch (static_cast<OptionId>(item.option->id)) {
      // Help and version answer at once: what follows is not looked at, so "--version --bogus"
      // shows the version, while an error met earlier has already ended the parse.
      case kHelp:
        command.action = CommandLine::Action::kHelp;
        return command;
      case kVersion:
        command.action = CommandLine::Action::kVersion;
        return command;
      case kList:
        command.action = CommandLine::Action::kList;
        break;
      case kWhere:
        command.action = CommandLine::Action::kWhere;
        break;
      case kTranscripts:
        command.action = CommandLine::Action::kTranscripts;
        break;
      case kTranscript:
        command.transcript = item.text;
        break;
      case kRecord:
        command.record = item.text;
        break;
      case kReplay:
        command.replay = item.text;
        break;
      case kPlain:
        command.plain = true;
        break;
      case kScreenReader:
        command.screenReader = true;
        break;
      case kClassicColours:
        command.classicColours = true;
        break;
      case kTrace:
        command.trace = true;
        break;
      case kNoConfig:
        command.noConfig = true;
        break;
    }
  }
  if (command.game) command.gamePath = SplitGamePath(*command.game);
  // These checks wait until the loop is over, since GAME may stand on either side of the option
  // and a later option may change the action.
  if (command.action == CommandLine::Action::kList && command.game) {
    return usageError("option '--list' takes no GAME");
  }
  if (command.action == CommandLine::Action::kWhere && !command.game) {
    return usageError("option '--where' needs a GAME");
  }
  if (command.action == CommandLine::Action::kTranscripts && !command.game) {
    return usageError("option '--transcripts' needs a GAME");
  }
  return command;
}

std::optional<GamePath> SplitGamePath(std::string_view game) {
  // Tested before the trailing slashes go: "lighthouse/" counts as a path, though only a plain
  // name is left of it below.
  if (game.find('/') == std::string_view::npos) return std::nullopt;
  while (game.size() > 1 && game.back() == '/') game.remove_suffix(1);
  // After the trimming "lighthouse" has no slash left and lies in "."; a lone "/" has kept its
  // one, by the size test above.
  std::size_t slash = game.rfind('/');
  if (slash == std::string_view::npos) return GamePath{".", std::string(game)};
  if (game == "/") return GamePath{"/", ""};
  std::string folder(game.substr(0, slash));
  // For "/lighthouse" the slash stands at 0 and the cut leaves an empty folder, which here means
  // the root, not the current folder.
  if (folder.empty()) folder = "/";
  return GamePath{std::move(folder), std::string(game.substr(slash + 1))};
}

// With "games" changed into, "./x/inv.qun" is shown as "games/x/inv.qun". A path that does not
// begin with "./" comes back as it is.
std::string ShownPath(std::string_view changedInto, std::string_view path) {
  if (!path.starts_with("./")) return std::string(path);
  path.remove_prefix(2);
  while (path.starts_with("/")) path.remove_prefix(1);  // "./" + "/x": still relative
  // A GAME of "lighthouse/" gives the folder ".", which would add nothing to the path but noise.
  if (changedInto.empty() || changedInto == ".") return std::string(path);
  return JoinedPath(changedInto, path);
}

}  // namespace korqun
