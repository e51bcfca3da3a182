#!/usr/bin/env python3
"""Plays the sample game, games/lighthouse, through the plain back end: the
walkthrough's winning and losing paths (its own checks are korqun-test's,
tests/walkthrough), the global ship timer, the tide's room
timer and a saved game; checks the line ends of every game file and that the
game checker finds nothing to report."""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

GAME = "lighthouse"
GAME_DIR = os.path.join(lib.GAMES, GAME)
SUMMARY = re.compile(r"You have (won|lost) the game in (-?\d+) steps and your final score "
                     r"is ?(-?\d+) out of possible ?(-?\d+)\.")
LANDING = [GAME, "", "", ""]  # folder, the loaded message, the two pauses of the prologue


def walkthrough(first_word):
    """The typed lines of the walkthrough's test whose name begins with the word."""
    return lib.walkthrough_lines(GAME_DIR, first_word)


class SampleGame(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-sample-")
        lib.copy_games(os.path.join(self.scratch, "games"))
        self.folder = os.path.join(self.scratch, "games", GAME)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def play(self, lines):
        result = lib.play(os.path.join(self.scratch, "games"), lines)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode("latin-1")

    def summary(self, transcript):
        found = SUMMARY.findall(transcript)
        self.assertEqual(len(found), 1, transcript)
        won, steps, score, most = found[0]
        return won, int(steps), int(score), int(most)

    def test_walkthrough_wins_with_every_point(self):
        transcript = self.play(walkthrough("win"))
        self.assertEqual(self.summary(transcript), ("won", 15, 50, 50))
        self.assertIn("You have won the game in 15 steps and your final score is 50 out of "
                      "possible 50.\nTry again? (Y/N) n\n", transcript)
        # The climb needed the key, the matches and the oil, each scored once.
        for points in ("| 5/50", "| 10/50", "| 20/50", "| 30/50", "| 40/50", "| 50/50"):
            self.assertIn(points, transcript)

    def test_walkthrough_loses_by_jumping(self):
        transcript = self.play(walkthrough("lose"))
        self.assertEqual(self.summary(transcript), ("lost", 11, 20, 50))
        self.assertIn("The wind does the rest.", transcript)

    def test_dawdling_lets_the_ship_reach_the_reef(self):
        transcript = self.play(LANDING + ["wait"] * 80 + ["n"])
        self.assertEqual(self.summary(transcript), ("lost", 80, 0, 50))
        # The global timers warn twice, after 40 and 65 turns, then end the game.
        warning = transcript.index("the Orla's lamps have crept nearer")
        closer = transcript.index("The Orla is close now")
        crash = transcript.index("long grinding crash")
        self.assertLess(warning, closer)
        self.assertLess(closer, crash)
        self.assertEqual(transcript[:warning].count("Keeper> wait"), 40)
        self.assertEqual(transcript[:closer].count("Keeper> wait"), 65)

    def test_a_restart_after_the_loss_begins_afresh(self):
        transcript = self.play(walkthrough("lose")[:-1] + ["y", "", "", "", "inv", "quit"])
        self.assertIn("Try again? (Y/N) y\n", transcript)
        self.assertIn("Keeper> inv\nYou are carrying: kitbag.\n", transcript)

    def test_the_tide_drives_the_player_out_of_the_cove(self):
        transcript = self.play(LANDING + ["north", "west", "x cask", "x rope", "x sea", "wait",
                                          "", "inv", "quit"])
        after = transcript[transcript.index("Keeper> x rope"):]
        self.assertIn("The water\nis round your ankles now.", after)
        tide = after.index("The sea comes surging in")
        self.assertIn("Press any key...\n The Headland", after[tide:])
        # The line typed when the tide came in is never answered.
        self.assertNotIn("Time passes.", after)
        self.assertIn("You are carrying: kitbag.", after)

    def test_a_saved_game_finishes_in_a_later_run(self):
        win = walkthrough("win")
        cove = win.index("take can") + 1
        first = self.play(win[:cove] + ["save night", "quit"])
        self.assertIn("Game saved as NIGHT.", first)
        saves = sorted(os.listdir(os.path.join(self.folder, "SAVES")))
        self.assertEqual(saves, ["NIGHT.inv", "NIGHT.sav", "NIGHT.tim", "README.txt"])
        second = self.play(LANDING + ["load night"] + win[cove:])
        self.assertIn(" The Cove ", second)
        self.assertEqual(self.summary(second)[:3], ("won", 16, 50))
        # The placeholder is no saved game.
        third = self.play(LANDING + ["load readme", "quit"])
        self.assertIn("Savegame not found or corrupt.", third)

    def test_every_game_file_uses_cr_lf(self):
        names = []
        for root, _, files in os.walk(self.folder):
            for name in files:
                path = os.path.join(root, name)
                names.append(os.path.relpath(path, self.folder))
                with open(path, "rb") as f:
                    data = f.read()
                self.assertTrue(data.endswith(b"\r\n"), path)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), path)
                self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), path)
        self.assertIn(os.path.join("SAVES", "README.txt"), names)
        self.assertEqual(len([n for n in names if n.endswith(".rm")]), 10)

    def test_the_checker_reports_nothing(self):
        lib.require(os.access(lib.CHECKER, os.X_OK), "korqun-check is not built")
        result = lib.run([lib.CHECKER, GAME], cwd=os.path.join(self.scratch, "games"))
        self.assertEqual(result.returncode, 0, (result.stdout + result.stderr).decode("latin-1"))


if __name__ == "__main__":
    unittest.main()
