// korqun-check FOLDER: reports the problems of a game folder as
// "path:line: message", then a summary. Exit status 0 when clean, 1 when
// problems were found, 2 for a usage error.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "checker/findings.h"
#include "checker/game_checker.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: korqun-check FOLDER";
  if (argc != 2) {
    std::cerr << (argc < 2 ? "korqun-check: no game folder named\n"
                           : "korqun-check: only one game folder at a time\n")
              << kUsage << '\n';
    return 2;
  }
  std::string folder = argv[1];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    std::cerr << "korqun-check: " << argv[1] << ": no such folder\n" << kUsage << '\n';
    return 2;
  }
  korqun::check::Findings findings;
  korqun::check::GameChecker(folder, findings).Run();
  findings.Print(std::cout, folder == "/" ? std::string() : folder);
  return findings.size() == 0 ? 0 : 1;
}
