// korqun-check [--notes] [--format json [--about]] FOLDER: reports the
// problems of a game folder as "path:line: message", then a summary (--about:
// with the game's title, for tools that show the game); --map FOLDER draws its
// rooms instead. Exit status 0 when no problem was found, 1 when one was, 2
// for a usage error.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "checker/findings.h"
#include "checker/game_checker.h"
#include "checker/game_map.h"
#include "console/text/visible_text.h"
#include "shell/option_table.h"
#include "shell/start_up.h"

namespace {

constexpr std::string_view kProgram = "korqun-check";
constexpr std::string_view kUsage = "usage: korqun-check [--notes] [--format=json] [--map] FOLDER";

// The ids go into the option table as plain integers and are cast back in ReadRequest, so a new
// option needs an entry here, one in the table and a case in the switch.
enum OptionId : int { kNotes, kFormat, kAbout, kMap, kHelp, kVersion };

constexpr korqun::Option kOptions[] = {
    {.id = kNotes,
     .name = "--notes",
     .help = "also show notes: things that work, but are often slips"},
    {.id = kFormat,
     .name = "--format",
     .argument = "FORMAT",
     .help = "text (the default), or json: the findings as a JSON array\n"
             "of objects with the keys file, line (null for a whole\n"
             "file), severity and message"},
    {.id = kAbout,
     .name = "--about",
     .help = "with --format=json: one JSON object instead, with the\n"
             "game's title as the interpreter shows it (title), the\n"
             "summary line (summary) and that array (findings)"},
    {.id = kMap,
     .name = "--map",
     .help = "write the map of the rooms in Graphviz DOT and check\n"
             "nothing (dot -Tsvg map.dot > map.svg draws it)"},
    {.id = kHelp, .name = "--help", .shortName = "-h", .help = "show this help"},
    {.id = kVersion, .name = "--version", .help = "show the version"},
};

// The text starts right after the opening parenthesis, so the help has no blank first line; the
// empty line at its end sets off the option list.
constexpr std::string_view kHelpHead =
    R"(usage: korqun-check [--notes] [--format=json] FOLDER
       korqun-check --map FOLDER > map.dot
Reads the game in FOLDER with the interpreter's own reading code and reports
what would go wrong in play, one line each, as FILE:LINE: MESSAGE, then a
summary. Nothing in the folder is written.

)";

constexpr std::string_view kHelpTail = R"(
Exit status: 0 when no problem was found (notes do not count), 1 when one
was, 2 for a usage error.
)";

// Hands back the exit status, so that a caller can report and return in one statement.
int UsageError(std::string_view message) {
  return korqun::ReportUsageError(kProgram, message, kUsage);
}

// What the command line asks for; `exit` when it is answered already (help,
// version, a usage error).
struct Request {
  bool notes = false;
  bool json = false;
  bool about = false;
  bool map = false;
  std::string folder;
  std::optional<int> exit;
};

// Items are taken in order, and the first that answers by itself (help, version or an error) ends
// the reading. The checks on folders and on combined options wait until after the loop, so
// "--help" needs no folder.
Request ReadRequest(int argc, char** argv) {
  using Kind = korqun::CommandLineItem::Kind;
  Request request;
  // Returns a copy of the request with its status set, which makes main stop before it touches any
  // folder.
  auto done = [&request](int status) {
    request.exit = status;
    return request;
  };
  // Kept apart from the json flag because "--format=text" leaves that flag false, yet must still
  // be refused beside "--map".
  bool formatGiven = false;
  std::vector<std::string> folders;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const korqun::CommandLineItem& item : korqun::ReadCommandLine(kOptions, arguments)) {
    if (item.kind == Kind::kError) return done(UsageError(item.text));
    if (item.kind == Kind::kOperand) {
      folders.push_back(item.text);
      continue;
    }
    switch (static_cast<OptionId>(item.option->id)) {
      case kHelp:
        std::cout << kHelpHead << korqun::OptionHelp(kOptions) << kHelpTail;
        return done(0);
      case kVersion:
        std::cout << "korqun-check (" << korqun::kBanner << ")\n";
        return done(0);
      case kNotes:
        request.notes = true;
        break;
      case kMap:
        request.map = true;
        break;
      case kAbout:
        request.about = true;
        break;
      case kFormat:
        if (item.text != "text" && item.text != "json") {
          return done(
              UsageError(korqun::OptionValueError(*item.option, "text or json", item.text)));
        }
        // Assigned either way, so the last "--format" wins: json followed by text gives text.
        request.json = item.text == "json";
        formatGiven = true;
        break;
    }
  }
  if (folders.empty()) return done(UsageError("no game folder named"));
  if (folders.size() > 1) return done(UsageError("only one game folder at a time"));
  if (request.map && (request.notes || formatGiven)) {
    return done(UsageError("option '--map' writes only the map, without '--notes' or '--format'"));
  }
  // This also keeps "--about" from going with "--map": without a format it stops here, and with
  // one the check above has already refused it.
  if (request.about && !request.json) {
    return done(UsageError("option '--about' goes with '--format=json'"));
  }
  request.folder = folders.front();
  return request;
}

// The game as a tool that shows it needs it: the title in the visible form
// (what a terminal or a web page shows), the summary and the findings.
void PrintAbout(std::ostream& out, const korqun::check::GameModel& model,
                const korqun::check::Findings& findings, const std::string& root, bool notes) {
  using korqun::check::JsonString;
  // No quotes are written around the two values here; JsonString has to supply them. The same
  // notes flag goes to the summary and the array so that both cover the same findings.
  out << "{\n  \"title\": " << JsonString(korqun::VisibleUtf8(model.title))
      << ",\n  \"summary\": " << JsonString(findings.Summary(notes)) << ",\n  \"findings\": ";
  findings.PrintJson(out, root, notes, "  ");
  out << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const Request request = ReadRequest(argc, argv);
  if (request.exit) return *request.exit;
  // A copy is trimmed, "games/quest//" to "games/quest", while the messages below repeat the
  // folder as it was typed. A lone "/" keeps its slash.
  std::string folder = request.folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code error;
  // With the error code passed in, a folder that cannot be examined gives false and a usage error
  // instead of an exception.
  if (folder.empty() || !fs::is_directory(folder, error)) {
    return UsageError(request.folder + ": no such folder");
  }
  korqun::check::Findings findings;
  korqun::check::GameChecker checker(folder, findings);
  if (request.map) {
    // Asked only for the map, which would otherwise be written for a folder that holds no game.
    if (!fs::exists(folder + "/int.qun", error)) {
      return UsageError(request.folder + ": no game here (no int.qun)");
    }
    // The model is taken only after Run has read the game. Findings are not printed in this mode
    // and do not change the exit status, which is 0 once the map is written.
    checker.Run();
    korqun::check::WriteMap(std::cout, checker.model());
    return 0;
  }
  checker.Run();
  const std::string root = folder == "/" ? std::string() : folder;
  if (request.about) {
    PrintAbout(std::cout, checker.model(), findings, root, request.notes);
  } else if (request.json) {
    findings.PrintJson(std::cout, root, request.notes);
  } else {
    // Descriptor 1 is standard output, so the second flag tells whether the report goes to a
    // terminal.
    findings.Print(std::cout, root, {request.notes, ::isatty(1) == 1});
  }
  // The status depends on the problems alone, whichever of the three forms was printed.
  return findings.problems() == 0 ? 0 : 1;
}
