// Hooks for the tests alone, built only with -DKORQUN_TEST_HOOKS=ON (the
// sanitizer suite): test_hooks.cpp is no part of the programs otherwise, and
// the hooks do nothing.
#pragma once

#include <functional>
#include <string_view>

namespace korqun {

#if defined(KORQUN_TEST_HOOKS) && KORQUN_TEST_HOOKS
// The typed line "#crash-for-test#" makes the program crash (SIGSEGV) after
// show() has drawn what is pending, so that tests can watch the crash path
// give the terminal back.
void CrashIfTestLine(std::string_view line, const std::function<void()>& show);
#else
inline void CrashIfTestLine(std::string_view, const std::function<void()>&) {}
#endif

}  // namespace korqun
