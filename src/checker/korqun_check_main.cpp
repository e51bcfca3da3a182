// korqun-check [--notes] [--format=json] FOLDER: reports the problems of a
// game folder as "path:line: message", then a summary; --map FOLDER draws its
// rooms instead. Exit status 0 when no problem was found, 1 when one was, 2
// for a usage error.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "checker/findings.h"
#include "checker/game_checker.h"
#include "checker/game_map.h"
#include "console/shown_text.h"
#include "shell/start_up.h"

namespace {

constexpr std::string_view kUsage = "usage: korqun-check [--notes] [--format=json] [--map] FOLDER";

constexpr std::string_view kHelp =
    R"(usage: korqun-check [--notes] [--format=json] FOLDER
       korqun-check --map FOLDER > map.dot
Reads the game in FOLDER with the interpreter's own reading code and reports
what would go wrong in play, one line each, as FILE:LINE: MESSAGE, then a
summary. Nothing in the folder is written.

  --notes          also show notes: things that work, but are often slips
  --format=json    the findings as a JSON array of objects with the keys
                   file, line (null for a whole file), severity and message
  --map            write the map of the rooms in Graphviz DOT and check
                   nothing (dot -Tsvg map.dot > map.svg draws it)
  -h, --help       show this help
  --version        show the version

Exit status: 0 when no problem was found (notes do not count), 1 when one
was, 2 for a usage error.
)";

int UsageError(std::string_view message) {
  std::cerr << korqun::ShownText("korqun-check: " + std::string(message), ::isatty(2) == 1) << "; "
            << kUsage << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool notes = false;
  bool json = false;
  bool map = false;
  bool formatGiven = false;
  bool optionsEnd = false;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnd || arg.empty() || arg.front() != '-' || arg == "-") {
      folders.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--version") {
      std::cout << "korqun-check (" << korqun::kBanner << ")\n";
      return 0;
    } else if (arg == "--notes") {
      notes = true;
    } else if (arg == "--map") {
      map = true;
    } else if (arg.substr(0, 9) == "--format=") {
      std::string_view format = arg.substr(9);
      if (format != "text" && format != "json") {
        return UsageError("unknown format \"" + std::string(format) + "\" (text or json)");
      }
      json = format == "json";
      formatGiven = true;
    } else {
      return UsageError("unknown option " + std::string(arg));
    }
  }
  if (folders.empty()) return UsageError("no game folder named");
  if (folders.size() > 1) return UsageError("only one game folder at a time");
  if (map && (notes || formatGiven)) {
    return UsageError("--map writes only the map, without --notes or --format");
  }
  std::string folder = folders.front();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) {
    return UsageError(folders.front() + ": no such folder");
  }
  korqun::check::Findings findings;
  korqun::check::GameChecker checker(folder, findings);
  if (map) {
    if (!fs::exists(folder + "/int.qun", error)) {
      return UsageError(folders.front() + ": no game here (no int.qun)");
    }
    checker.Run();
    korqun::check::WriteMap(std::cout, checker.model());
    return 0;
  }
  checker.Run();
  const std::string root = folder == "/" ? std::string() : folder;
  if (json) {
    findings.PrintJson(std::cout, root, notes);
  } else {
    findings.Print(std::cout, root, {notes, ::isatty(1) == 1});
  }
  return findings.problems() == 0 ? 0 : 1;
}
