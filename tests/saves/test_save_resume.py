#!/usr/bin/env python3
"""A game saved at some step, the program ended, and the saved game loaded by
a new run: from the load on, the transcript is the one of a run that never
stopped, so room and global timers fire at the same steps with the same
effects. Checked for a save at every step of a short game."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

GAME = {
    "int.qun": ["[KORQUN]", "Timers", "start", "Hero", "20"],
    "act.qun": [
        "[ACTION]", "@WINNOW", "WIN", "END",
        "[TIMER]",
        "&$alarm", "SAY The alarm rings.", "SCORE 1", "TIMER 04 $alarm2", "END",
        "&$alarm2", "SAY The second alarm rings.", "SITEM medal", "END",
    ],
    "rooms/start.rm": [
        "[KORQUN ROOM]", "Start", "&DESC", "The start.", "%H",
        "[ACTION]",
        "@ARM", "TIMER 03 fuse", "TIMER 07 $alarm", "SAY Armed.", "END",
        "@GO", "GOTO hall", "END",
        "[TIMER]", "&fuse", "SAY The fuse burns (start).", "END",
    ],
    "rooms/hall.rm": [
        "[KORQUN ROOM]", "Hall", "&DESC", "The hall.", "%H",
        "[ACTION]",
        "@BEAT", "TIMER 02 tick", "SITEM drum", "SAY Beating.", "END",
        "@STOP", "DISTIMER tock", "END",
        "[TIMER]",
        "&tick", "SAY Tick.", "SCORE 2", "TIMER 02 tock", "END",
        "&tock", "SAY Tock.", "RMITEM drum", "TIMER 02 tick", "END",
    ],
    "SAVES/": None,
}

# The step of each line is its index + 1 (no empty lines).
SCRIPT = ["arm", "look", "go", "beat", "look", "inv", "look", "look", "look", "inv",
          "look", "look", "look", "inv", "stop", "look", "look", "inv", "winnow"]


class SaveResumeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-resume-")
        self.runs = 0

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def new_game(self):
        self.runs += 1
        work = os.path.join(self.scratch, str(self.runs))
        lib.write_game(os.path.join(work, "g"), GAME)
        return work

    def play(self, work, lines):
        run = lib.play(work, ["g", ""] + lines)
        self.assertEqual(run.returncode, 0, run.stderr.decode("latin-1"))
        return run.stdout.decode("latin-1")

    def test_timers_fire_at_the_same_steps_after_a_load(self):
        for at in range(1, len(SCRIPT)):
            with self.subTest(saved_at_step=at):
                before, after = SCRIPT[:at - 1], SCRIPT[at:]
                # Timers due at the SAVE line fire before it is handled.
                saved = "Game saved as S.\n\n"

                work = self.new_game()
                whole = self.play(work, before + ["save s"] + after + ["n"])
                expected = whole.split("Hero> save s\n", 1)[1].split(saved, 1)[1]

                # Saved, then the program ends; a new run loads the game.
                work = self.new_game()
                first = self.play(work, before + ["save s", "quit"])
                self.assertTrue(first.split("Hero> save s\n", 1)[1].split(saved, 1)[1]
                                .startswith("Hero> quit\n"), first)
                self.assertFalse(os.path.exists(os.path.join(work, "g", "tim.qun")))

                resumed = self.play(work, ["load s"] + after + ["n"])
                tail = resumed.split("Hero> load s\n", 1)[1]
                # The load shows the saved room anew; then the prompts follow.
                tail = tail[tail.index("Hero> "):]
                self.assertEqual(tail, expected)

    def test_the_script_exercises_both_kinds_of_timer(self):
        whole = self.play(self.new_game(), SCRIPT + ["n"])
        for text in ["The alarm rings.", "The second alarm rings.", "Tick.", "Tock.",
                     "You are carrying: medal.", "won the game in 19 steps"]:
            self.assertIn(text, whole)
        self.assertNotIn("The fuse burns", whole)


if __name__ == "__main__":
    unittest.main()
