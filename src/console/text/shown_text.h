// Game bytes as the plain back end shows them, for the programs that quote
// game files (the checker, the walkthrough tests, korqun's error line): control bytes and DEL
// in caret form, and, when the output is a terminal, text with bytes above
// 127 as the terminal back end shows it. Nothing quoted can act on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace korqun {

std::string ShownText(std::string_view text, bool terminal);

// The terminal form alone: always valid UTF-8 without control bytes (a tab
// stays a tab), for formats that need UTF-8 such as JSON and DOT.
std::string Utf8ShownText(std::string_view text);

}  // namespace korqun
