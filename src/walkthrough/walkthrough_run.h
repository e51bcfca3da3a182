// Runs the tests of a walkthrough, each on a fresh copy of the game folder in
// a temporary folder and in a child process of its own, so that a test that
// hangs or crashes is stopped and reported, and the game folder itself, its
// state files and its saved games are never touched.
#pragma once

#include <string>

#include "walkthrough/walkthrough_file.h"

namespace korqun::walkthrough {

struct RunOptions {
  std::string game;       // the game folder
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
