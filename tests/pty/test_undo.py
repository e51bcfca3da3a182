#!/usr/bin/env python3
"""UNDO on the full screen of a real pseudo-terminal: the screen cleared, the
status line of the earlier turn on row 1, the message beneath it and the
prompt; nothing of the room's description shown again."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_terminal  # noqa: E402


class UndoScreenTest(test_terminal.TerminalTest):
    def test_undo_redraws_the_earlier_turn(self):
        pane = self.start()
        self.enter_room(pane)
        pane.literal("jump")
        pane.keys("Enter")
        pane.wait_for(lambda: "| 5/10" in pane.lines()[0], "the new score")
        pane.literal("undo")
        pane.keys("Enter")
        pane.wait_text("Previous turn undone.")
        pane.wait_for(lambda: pane.lines()[3].startswith("Hero>"), "the prompt")
        lines = pane.lines()
        self.assertRegex(lines[0], r"^ Hall +\| 0/10 *$")
        self.assertEqual(lines[1:4], ["Previous turn undone.", "", "Hero>"])
        self.assertNotIn("Boing", pane.text())
        self.assertNotIn("Hello.", pane.text())
        pane.literal("undo")
        pane.keys("Enter")
        pane.wait_text("Nothing to undo.")
        pane.literal("quit")
        pane.keys("Enter")
        self.assert_given_back(pane)


def load_tests(loader, tests, pattern):
    # Only this file's test: the helpers come with the terminal tests' class.
    return unittest.TestSuite([UndoScreenTest("test_undo_redraws_the_earlier_turn")])


if __name__ == "__main__":
    unittest.main()
