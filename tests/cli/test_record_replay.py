#!/usr/bin/env python3
"""--record and --replay through the plain back end: a record holds what was
typed in the walkthrough's form, a replay of it then typed input gives the
very dialogue of one run that had it all, with or without the GAME on the
command line, and korqun-test takes the record as a test."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

HEAD = (b"# What was typed in a game of Kor-QUN: korqun --replay FILE plays it again,\n"
        b"# and korqun-test FILE plays it as a test.\n* recorded\n")


class RecordReplayTest(unittest.TestCase):
    def setUp(self):
        self.folder = lib.hall_game_folder(
            self, "korqun-record-", b"@JUMP", b"SAY Boing", b"SCORE 5", b"END",
            b"@REST", b"SAY Zzz.", b"WAIT", b"END", b"@WIN", b"WIN", b"END")
        self.record = os.path.join(self.folder, "game.rec")

    def play(self, typed, *args):
        return lib.play(self.folder, typed, *args)

    def recorded(self):
        with open(self.record, "rb") as f:
            return f.read()

    def test_a_recorded_game_replays_and_plays_on_from_the_input(self):
        first, rest = b"g\n\njump\nrest\n\n\n", b"jump\nwin\nn\n"
        whole = self.play(first + rest)
        run = self.play(first, "--record", self.record)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(self.recorded(),
                         HEAD + b"> g\n> (key)\n> jump\n> rest\n> (key)\n>\n")
        for name, args in (("the game typed at the prompt", []), ("the game named", ["g"])):
            with self.subTest(name):
                replayed = self.play(rest, "--replay", self.record, *args)
                self.assertEqual((replayed.returncode, replayed.stderr), (0, b""))
                self.assertEqual(replayed.stdout, whole.stdout)
        # Named on the command line, the game is recorded as its answer to the prompt.
        named = self.play(first[2:] + rest, "--record", self.record, "g")
        self.assertEqual(named.stdout, whole.stdout)
        self.assertTrue(self.recorded().startswith(HEAD + b"> g\n> (key)\n> jump\n"))
        # The record is a walkthrough test too.
        if os.access(lib.TESTER, os.X_OK):
            tested = lib.run([lib.TESTER, "--game", "g", self.record], cwd=self.folder)
            self.assertEqual(tested.returncode, 0, tested.stdout + tested.stderr)

    def test_a_replay_that_ends_the_game_ends_the_run(self):
        lib.write_file(self.record, b"* win\n> g\n> (key)\nHall\n> win\n> n\n")
        run = self.play(b"jump\n", "--replay", self.record)
        self.assertEqual(run.returncode, 0)
        self.assertTrue(run.stdout.endswith(b"Try again? (Y/N) n\n"), run.stdout)
        self.assertNotIn(b"Boing", run.stdout)

    def test_files_that_cannot_be_used(self):
        missing = os.path.join(self.folder, "none", "x.rec")
        for option in ("--record", "--replay"):
            with self.subTest(option):
                run = self.play(b"", option, missing)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stderr, b"korqun: " + missing.encode() +
                                 b": No such file or directory\n")
        full = self.play(b"g\n\njump\nquit\n", "--record", "/dev/full")
        self.assertEqual(full.stdout, self.play(b"g\n\njump\nquit\n").stdout)
        self.assertEqual(full.returncode, 1)
        self.assertEqual(full.stderr, b"korqun: /dev/full: the record could not be written: "
                         b"No space left on device\n")


if __name__ == "__main__":
    unittest.main()
