#!/usr/bin/env python3
"""--record and --replay in a terminal: what is typed is in the record as it
happens, a kill included, and the keys taken by [MORE] are not; a replay
runs through the record without [MORE] and hands over to the keyboard, and
the game plays on from there."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from korqun_testlib import terminal  # noqa: E402


class RecordReplayTest(terminal.TerminalTestCase):
    def test_a_record_replays_and_the_game_plays_on_from_the_keyboard(self):
        record = os.path.join(self.folder, "game.rec")
        pane = self.start(args=("--record", record, "g"))
        pane.wait_text("Press any key")
        pane.keys("x")
        pane.wait_text("Hero>")
        pane.type_line("jump")
        pane.wait_for(lambda: "| 5/10" in pane.lines()[0], "the score")
        pane.type_line("tall")
        self.assertGreater(len(self.screens_until_prompt(pane)), 1)  # [MORE] came
        os.kill(pane.pid(), signal.SIGKILL)
        pane.exit_status()
        with open(record, "rb") as f:
            self.assertTrue(f.read().endswith(b"* recorded\n> g\n> (key)\n> jump\n> tall\n"))
        pane.close()
        self.panes.remove(pane)
        os.remove(os.path.join(self.folder, "pid"))

        pane = terminal.Pane(self.folder, args=("--replay", record, "g"))
        self.panes.append(pane)
        pane.wait_for(lambda: pane.lines()[24] == "Hero>", "the prompt after the replay")
        lines = pane.lines()
        self.assertNotIn(terminal.MORE, "\n".join(lines))
        self.assertRegex(lines[0], r"^ Hall +\| 5/10 *$")
        self.assertEqual(lines[22:24], ["Line 60.", ""])
        pane.type_line("jump")
        pane.wait_for(lambda: "| 10/10" in pane.lines()[0], "the score from the keyboard")
        pane.type_line("quit")
        self.assert_given_back(pane)


if __name__ == "__main__":
    unittest.main()
