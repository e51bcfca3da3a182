#!/usr/bin/env python3
"""A build configured with no compiler or linker flags of the user's own
hardens its native programs: hardening-check finds in korqun, korqun-check
and korqun-test a position-independent executable, the stack protector,
fortified libc calls (in an optimised build), read-only relocations bound at
start-up, and control-flow protection where the system can mark it."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402
import hardening  # noqa: E402


def cached(name):
    with open(os.path.join(lib.BUILD_DIR, "CMakeCache.txt")) as f:
        found = re.search(rf"^{name}:[A-Z]+=(.*)$", f.read(), re.M)
    return found[1] if found else ""


class BuildHardeningTest(unittest.TestCase):
    def test_the_programs_are_hardened(self):
        if cached("KORQUN_HARDENED") != "ON":
            self.skipTest("this build takes flags of its own (KORQUN_HARDENING)")
        lib.require(hardening.tool(), "hardening-check (devscripts) is missing")
        optimised = cached("CMAKE_BUILD_TYPE") in ("Release", "RelWithDebInfo", "MinSizeRel")
        programs = [lib.KORQUN, lib.CHECKER, lib.TESTER]
        marks = hardening.cet_marks_possible(cached("CMAKE_CXX_COMPILER"))
        checked = hardening.run(programs, fortify=optimised, cfprotection=marks)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == "__main__":
    unittest.main()
