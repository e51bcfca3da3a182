#include "console/plain/transcript_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/plain/plain_console.h"

namespace korqun {
namespace {

// A run's start, then its game; the transcript's file is given in between.
void Play(Console& console, const std::function<void()>& between) {
  console.PrintLine("Kor-QUN");
  EXPECT_EQ(console.ReadLine("What game? "), "g");
  between();
  console.DrawStatusLine({"Hall", "| 0/10 ", 73});
  console.PrintLine("A hall.");
  console.Print("Hero");
  EXPECT_EQ(console.ReadLine("> "), "look");
}

TEST(TranscriptConsoleTest, AFileGivenLaterTakesWhatCameBeforeIt) {
  char name[] = "/tmp/korqun-transcript-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  std::string shown;
  int error = 0;
  {
    TranscriptConsole transcript(std::make_unique<PlainConsole>("g\nlook\n", &shown), error);
    Play(transcript, [&] { transcript.Begin(fd); });
  }
  std::stringstream written;
  written << std::ifstream(name).rdbuf();
  ::unlink(name);
  EXPECT_EQ(written.str(), shown);
  EXPECT_EQ(error, 0);

  // Never given a file, it writes nothing; given one that takes nothing, it
  // says why once and the run plays on as before.
  for (const char* file : {"", "/dev/full"}) {
    std::string played;
    int failed = 0;
    {
      TranscriptConsole transcript(std::make_unique<PlainConsole>("g\nlook\n", &played), failed);
      Play(transcript, [&] {
        if (*file != '\0') transcript.Begin(::open(file, O_WRONLY | O_CLOEXEC));
      });
    }
    EXPECT_EQ(played, shown) << file;
    EXPECT_EQ(failed, *file != '\0' ? ENOSPC : 0) << file;
  }
}

}  // namespace
}  // namespace korqun
