// Runs the tests of a walkthrough, each on a fresh copy of the game folder in
// a temporary folder and in a child process of its own, so that a test that
// hangs or crashes is stopped and reported, and the game folder itself, its
// state files and its saved games are never touched. The child plays the
// game on the interpreter's own core with the plain back end rather than
// running the korqun program: so it knows exactly when the game waits for a
// line and when for a key, and which output answers which line, with no
// program to find and always with the interpreter it was built with.
#pragma once

#include <string>

#include "walkthrough/walkthrough_file.h"

namespace korqun::walkthrough {

struct RunOptions {
  std::string game;  // the game folder
  // The name its copy is played under: the folder name the walkthrough types
  // at the start prompt, so that a copy of a game under another name passes
  // its walkthrough. Empty: the game folder's own name.
  std::string copyName;
  double timeout = 10;    // seconds a test may take
  bool terminal = false;  // the report goes to a terminal
};

struct TestResult {
  bool passed = false;
  // For a failure: "WALKTHROUGH:LINE: expected ... ; got ..." and the last
  // lines of the game's output, each line ended.
  std::string report;
};

// `path` names the walkthrough file in the report.
TestResult RunTest(const Test& test, const std::string& path, const RunOptions& options);

// Set from a signal handler: stops the test that runs and the ones to come.
void RequestStop();
bool StopRequested();

}  // namespace korqun::walkthrough
