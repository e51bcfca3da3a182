// The interpreter in a web page: the page has put the game folder into the
// working directory and its saved games into the folder's SAVES folder
// before the program starts.
#include <cstdio>
#include <new>

#include "console/web_console.h"
#include "console/web_page_emscripten.h"
#include "shell/driver.h"
#include "shell/web_file_system.h"

int main() {
  korqun::EmscriptenPage page;
  korqun::WebConsole console(page);
  korqun::WebFileSystem files(korqun::RealFileSystem(), korqun::EmscriptenPage::KeepFolder);
  int status = 1;
  try {
    status = korqun::RunKorqun(console, files);
  } catch (const std::bad_alloc&) {
    std::fputs("korqun: out of memory\n", stderr);
  }
  korqun::EmscriptenPage::Ended();
  return status;
}
