"""Room changes and restarts replace what is running instead of nesting: a long
game of moves and restarts runs in a small stack and ends normally."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

GAMES = 10_000
MOVES_PER_GAME = 10  # well below the 32767 steps of one game
STACK_KIB = 8192 if lib.SANITIZE else 256


def write_game(folder):
    lib.write_game(os.path.join(folder, "g"), {
        "int.qun": ["[KORQUN]", "Moves", "east", "Hero", "0"],
        "rooms/east.rm": ["[KORQUN ROOM]", "East", "&DESC", "East room.", "%H",
                          "[ACTION]", "@GO", "GOTO west", "END"],
        "rooms/west.rm": ["[KORQUN ROOM]", "West", "&DESC", "West room.", "%H",
                          "[ACTION]", "@GO", "GOTO east", "END"],
        "act.qun": ["@WIN", "WIN", "END"],
    })


class MovesTest(unittest.TestCase):
    def test_many_moves_and_restarts_in_a_small_stack(self):
        steps = MOVES_PER_GAME + 1
        game = ["go"] * MOVES_PER_GAME + ["win"]
        # The first game, then GAMES restarts (each answered Y and its key),
        # then one last game declined.
        script = ["g", ""] + (game + ["Y", ""]) * GAMES + game + ["n"]
        with tempfile.TemporaryDirectory() as work:
            write_game(work)
            with open(os.path.join(work, "input"), "w") as f:
                f.write("\n".join(script) + "\n")
            with open(os.path.join(work, "input"), "rb") as typed, \
                    open(os.path.join(work, "output"), "wb") as out:
                run = subprocess.run(
                    ["bash", "-c", f'ulimit -s {STACK_KIB} && exec "$0"', lib.KORQUN],
                    cwd=work, stdin=typed, stdout=out, stderr=subprocess.PIPE, timeout=500)
            self.assertEqual(run.returncode, 0, run.stderr.decode("latin-1")[-2000:])
            with open(os.path.join(work, "output"), "rb") as f:
                transcript = f.read().decode("latin-1").split("\n")

        summary = (f"You have won the game in {steps} steps and your final score is 0 "
                   "out of possible 0.")
        self.assertEqual(transcript[-3:], [summary, "Try again? (Y/N) n", ""])
        self.assertEqual(transcript.count(summary), GAMES + 1)
        self.assertEqual(transcript.count("Game recognized. Loading..."), GAMES + 1)
        self.assertEqual(sum(line.startswith("Kor-QUN v1.10b") for line in transcript), 1)
        rooms = transcript.count("East room.") + transcript.count("West room.")
        # Every game enters its first room, then one room for each move.
        self.assertEqual(rooms, (GAMES + 1) * (MOVES_PER_GAME + 1))


if __name__ == "__main__":
    unittest.main()
