#!/usr/bin/env python3
"""Every game played in a terminal keeps a transcript, unasked: the bytes
--transcript writes, listed by `korqun --transcripts GAME` newest first with
the date and the last room. `transcripts = no` in the settings keeps none,
piped input keeps none, and a transcript that cannot be made leaves the game
as it is."""
import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402
from korqun_testlib import terminal  # noqa: E402


class KeptTranscriptsTest(terminal.TerminalTestCase):
    def setUp(self):
        super().setUp()
        terminal.write_hall_game(self.folder, [b"Hello."])
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.folder, "state"),
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"))

    def listed(self):
        run = lib.play(self.folder, b"", "--transcripts", "g", env=self.env)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        return [line.split("\t") for line in run.stdout.decode().splitlines()]

    def play(self, *args, stop=None):
        """A run in a pane: into the hall, JUMP, then QUIT or the signal."""
        pane = terminal.Pane(self.folder, args=("g", *args))
        self.panes.append(pane)
        pane.wait_text("Press any key")
        pane.keys("x")
        pane.wait_text("Hero>")
        pane.type_line("jump")
        pane.wait_text("Boing")
        if stop is None:
            pane.type_line("quit")
        else:
            pane.wait_for(lambda: pane.lines()[6] == "Hero>", "the prompt")
            os.kill(pane.pid(), stop)
        status = pane.exit_status()
        shown = pane.history()
        pane.close()
        self.panes.remove(pane)
        os.remove(os.path.join(self.folder, "pid"))
        return status, shown

    def test_each_run_in_a_terminal_keeps_what_transcript_writes(self):
        self.assertEqual(self.listed(), [])
        log = os.path.join(self.folder, "log.txt")
        self.assertEqual(self.play("--transcript", log)[0], 0)
        listed = self.listed()
        self.assertEqual(len(listed), 1)
        path, date, room = listed[0]
        self.assertRegex(date, r"^\d{4}-\d\d-\d\d \d\d:\d\d$")
        self.assertEqual(room, "Hall")
        self.assertTrue(path.startswith(os.path.join(self.folder, "state", "korqun",
                                                     "transcripts", "g-")), path)
        with open(path, "rb") as kept, open(log, "rb") as asked:
            self.assertEqual(kept.read(), asked.read())
        # A killed run keeps its transcript up to its last prompt; it is listed first.
        self.assertEqual(self.play(stop=signal.SIGKILL)[0], 137)
        listed = self.listed()
        self.assertEqual([entry[0] for entry in listed][1:], [path])
        with open(listed[0][0], "rb") as f:
            self.assertTrue(f.read().endswith(b"Boing\n Hall" + b" " * 67 + b"| 5/10\n\nHero> "))

    def test_no_transcript_without_a_terminal_or_when_the_settings_say_no(self):
        piped = lib.play(self.folder, b"g\n\njump\nquit\n", env=self.env)
        self.assertEqual(piped.returncode, 0)
        self.assertEqual(self.listed(), [])
        lib.write_file(os.path.join(self.folder, "config", "korqun", "korqun.conf"),
                       b"transcripts = no\n")
        self.assertEqual(self.play()[0], 0)
        self.assertEqual(self.listed(), [])
        self.assertEqual(self.play("--no-config")[0], 0)
        self.assertEqual(len(self.listed()), 1)

    def test_a_transcript_that_cannot_be_made_leaves_the_game_alone(self):
        lib.write_file(os.path.join(self.folder, "state", "korqun", "transcripts"), b"a file")
        status, shown = self.play()
        self.assertEqual(status, 0)
        self.assertNotIn("korqun:", shown)
        self.assertEqual(self.listed(), [])


if __name__ == "__main__":
    unittest.main()
