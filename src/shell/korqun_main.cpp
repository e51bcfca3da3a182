#include "console/console_factory.h"
#include "shell/driver.h"

int main() {
  auto console = korqun::CreateConsole();
  return korqun::RunKorqun(*console, korqun::RealFileSystem());
}
