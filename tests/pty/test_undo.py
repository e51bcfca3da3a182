#!/usr/bin/env python3
"""UNDO on the full screen of a real pseudo-terminal: the text of the turns
before it stays on the screen, the status line is drawn for the earlier turn,
the message follows below the text already shown, then the prompt; nothing
of the room's description is shown again."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from korqun_testlib import terminal  # noqa: E402


class UndoScreenTest(terminal.TerminalTestCase):
    def test_undo_keeps_the_text_and_redraws_the_status_line(self):
        pane = self.start()
        self.enter_room(pane)
        pane.type_line("jump")
        pane.wait_for(lambda: "| 5/10" in pane.lines()[0], "the new score")
        pane.type_line("undo")
        pane.wait_text("Previous turn undone.")
        pane.wait_for(lambda: pane.lines()[9].startswith("Hero>"), "the prompt")
        lines = pane.lines()
        self.assertRegex(lines[0], r"^ Hall +\| 0/10 *$")
        self.assertEqual(lines[1:10], ["Hello.", "", "Hero> jump", "Boing", "",
                                       "Hero> undo", "Previous turn undone.", "", "Hero>"])
        pane.type_line("undo")
        pane.wait_text("Nothing to undo.")
        pane.wait_for(lambda: pane.lines()[12].startswith("Hero>"), "the prompt")
        lines = pane.lines()
        self.assertRegex(lines[0], r"^ Hall +\| 0/10 *$")
        self.assertEqual(lines[3:13], ["Hero> jump", "Boing", "", "Hero> undo",
                                       "Previous turn undone.", "", "Hero> undo",
                                       "Nothing to undo.", "", "Hero>"])
        pane.type_line("quit")
        self.assert_given_back(pane)


if __name__ == "__main__":
    unittest.main()
