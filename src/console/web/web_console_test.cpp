#include "console/web/web_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_web_page.h"

namespace korqun {
namespace {

TEST(WebConsoleTest, ShowsOddBytesInTheTerminalsVisibleForm) {
  struct Case {
    std::string printed;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1B[31mred", "^[[31mred"},
      {"bell\x07 nul", "bell^G nul"},
      {"del\x7F", "del^?"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},              // UTF-8 as it is
      {"caf\x82", "caf\xC3\xA9"},                  // not UTF-8: code page 437
      {"csi \xC2\x9B", "csi M-^["},                // a C1 control in UTF-8
      {"rtl \xE2\x80\xAE!", "rtl \xEF\xBF\xBD!"},  // a reordering mark
      {"tab\there", "tab\there"},
  };
  for (const Case& c : cases) {
    RecordingPage page;
    WebConsole console(page);
    console.PrintLine(c.printed);
    EXPECT_EQ(page.text, c.shown + "\n") << c.printed;
  }
}

TEST(WebConsoleTest, ReadLineEchoesTheLineAndKeepsAHistory) {
  RecordingPage page;
  WebConsole console(page);
  page.inputs = {
      LineKey("north"), LineKey("", Key{KeyKind::kUp, {}, 0}),
      LineKey("north"), LineKey("", Key{KeyKind::kControl, {}, 'D' & 0x1F}),  // no end of input
      LineKey("xyzzy"), KeyPress(PageInput::Kind::kTap),
      LineKey("after")};
  console.Print("Keeper");
  EXPECT_EQ(console.ReadLine("> "), "north");
  console.Print("Keeper");
  EXPECT_EQ(console.ReadLine("> "), "north");
  EXPECT_EQ(console.ReadLine("> "), "xyzzy");
  console.WaitForKey();  // takes the tap and nothing else
  EXPECT_EQ(console.ReadLine("> "), "after");
  EXPECT_EQ(page.text, "Keeper> north\nKeeper> north\n> xyzzy\n> after\n");
  // Up put the line typed before into the field.
  EXPECT_EQ(page.shownLines[2], "north|5");
}

}  // namespace
}  // namespace korqun
