#!/usr/bin/env python3
"""korqun-test: the sample game's walkthrough passes and faults seeded into
the game are reported at the walkthrough line that catches them; each kind
of line in a walkthrough, checked against a small game; every test on a
fresh copy of the game, links copied as links; the time limit, the bounds
of a walkthrough and of the output kept; the command line."""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

WALKTHROUGH = "lighthouse/WALKTHROUGH.txt"

# A small game: one room that answers PING, SHOOT, PAUSE and BYE; LONG
# prints a line of 32,000 bytes, FLOOD 2.5 MB (more than korqun-test keeps).
FLOOD_LINE = "x" * 100
ECHO = {
    "int.qun": ["[KORQUN]", "Echo", "hall", "You", "5"],
    "act.qun": ["@HELP", "SAY Type ping.", "END"],
    "rooms/hall.rm": ["[KORQUN ROOM]", "The Hall", "&DESC", "Hello there.", "%H", "[ACTION]",
                      "@PING", "SAY Pong 42.", "END", "@SHOOT", "SAY !Bang\x1b[5m", "END",
                      "@PAUSE", "WAIT", "SAY After the key.", "END", "@BYE", "WIN", "END",
                      "@LONG", "SAY " + "ab" * 16000, "END",
                      "@FLOOD", "SAY First line."] + ["SAY " + FLOOD_LINE] * 25000
                     + ["SAY Last line.", "END"],
    "SAVES/README.txt": ["Saved games."],
}
START = ["> echo", "> (key)"]

# (name, lines of one test, the failing line's index in them or None, what
# the failure says after "expected ", and optionally the report's lines after
# that: the last lines of output, oldest first)
CASES = [
    ("a text, a pattern and a text that must not show",
     START + ["Hello there.", "> ping", "/Pong \\d+\\./", "!Hello", "> ping", "/pong 42/i",
              "> bye", "You have won the game in 3 steps", "> n"], None, None),
    ("a text that does not show", START + ["> ping", "Pang"], 3, '"Pang" ; got "Pong 42."',
     ["    | Press any key...",
      "    |  The Hall" + " " * 64 + "| 0/5", "    | Hello there.", "    | ", "    | You> ping",
      "    | Pong 42.", "    | ", "    | You> "]),
    ("a pattern that does not match", START + ["> ping", "/Pong \\d{3}/"], 3,
     'a match for /Pong \\d{3}/ ; got "Pong 42."'),
    ("a text that must not show, shown", START + ["> ping", "!Pong"], 3,
     'no "Pong" ; got "Pong 42."'),
    ("a pattern that must not match, matched", START + ["> ping", "!/P.ng/"], 3,
     'no match for /P.ng/ ; got "Pong 42."'),
    ("a check sees only what follows the last typed line", START + ["> ping", "Hello there."], 3,
     '"Hello there." ; got "Pong 42."'),
    ("checks are found in their order", START + ["> ping", "42", "Pong"], 4,
     '"Pong" ; got "Pong 42."'),
    ("a text that begins with a mark, and control bytes shown visibly",
     START + ["> shoot", "\\!Bang", "> ping", "!Bang"], None, None),
    ("the prompt is part of the output", START + ["> ping", "You> "], None, None),
    ("a line typed several times, and several keys",
     START + [">3 ping", "> pause", ">1 (key)", "After the key.", "> bye",
              "in 5 steps", "> n"], None, None),
    ("a key where the game prompts", START + ["> (key)"], 2,
     'a pause for a key ; got the prompt "You> "'),
    ("a typed line where the game waits for a key", ["> echo", "> ping"], 1,
     'the prompt for "ping" ; got a pause for a key (write "> (key)")'),
    ("a line after the game has ended", START + ["> bye", "> n", "> ping"], 4,
     'the prompt for "ping" ; got the end of the game'),
    ("a walkthrough may stop before the game does", START + ["> ping", "Pong"], None, None),
    ("a failing text with control bytes", START + ["> shoot", "Boom"], 3,
     '"Boom" ; got "!Bang^[[5m"'),
    # Matched in linear time, without deep recursion: no crash.
    ("patterns that backtracking would take exponential time or deep recursion for",
     START + ["> long", "!/(a|b)*c/", "/" + "(" * 16000 + "ab" + ")" * 16000 + "/"], None, None),
]


class Walkthroughs(unittest.TestCase):
    def setUp(self):
        if not os.access(lib.TESTER, os.X_OK):
            self.fail("korqun-test not built at " + lib.TESTER)
        self.scratch = tempfile.mkdtemp(prefix="korqun-walkthrough-")
        self.games = lib.copy_games(os.path.join(self.scratch, "games"))
        lib.write_game(os.path.join(self.games, "echo"), ECHO)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_tester(self, *args, cwd=None):
        result = lib.run([lib.TESTER, *args], cwd=cwd or self.games, timeout=120)
        return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")

    def walkthrough_line(self, text, after=0):
        with open(os.path.join(self.games, WALKTHROUGH), "rb") as f:
            lines = f.read().decode("ascii").split("\r\n")
        return lines.index(text, after) + 1

    def test_the_sample_walkthrough_passes_and_leaves_the_game_alone(self):
        before = lib.files_under(os.path.join(self.games, "lighthouse"))
        status, out, err = self.run_tester(WALKTHROUGH)
        self.assertEqual((status, err), (0, ""), out)
        self.assertEqual(out, "PASS  win with every point\n"
                              "PASS  lose by jumping from the gallery\n"
                              "PASS  lose by dawdling: the Orla reaches the reef\n"
                              "PASS  the tide drives you out of the cove\n"
                              "4 tests passed\n")
        self.assertEqual(lib.files_under(os.path.join(self.games, "lighthouse")), before)

    def test_faults_seeded_into_the_game_are_reported_at_their_line(self):
        win = self.walkthrough_line("* win with every point")
        jump = self.walkthrough_line("* lose by jumping from the gallery")
        tide = self.walkthrough_line("* the tide drives you out of the cove")
        # (room file, text, its replacement, tests that fail, the first
        # failure's line, what it says)
        faults = [
            ("cottage", "You pocket the box", "You take the box", 1,
             self.walkthrough_line("You pocket the box of matches.", win),
             '"You pocket the box of matches." ; got "You take the box of matches. It rattles: '
             'plenty left."'),
            ("arrival", "%S\r\n", "", 4,
             self.walkthrough_line("Press any key to continue...", win) + 2,
             '"Press any key to continue..." ; got "Your kitbag lies on the stones where the '
             'boatman threw it. You shoulder it."'),
            ("headland", "@EAST\r\nGOTO cottage", "@EAST\r\nGOTO cove", 2,
             self.walkthrough_line("Keeper's Cottage", win),
             '"Keeper\'s Cottage" ; got "On a shelf by the cask stands a can of lamp oil."'),
            ("gallery", "towards the reef.\r\nLOSE", "towards the reef.\r\nWIN", 1,
             self.walkthrough_line("The wind does the rest.", jump) + 1,
             "a match for /You have lost the game in 11 steps and your final score is 20 out of "
             'possible 50\\./ ; got "You have won the game in 11 steps and your final score is '
             '20 out of possible 50."'),
            ("cove", "%T 04 tide", "%T 03 tide", 1, self.walkthrough_line("> wait", tide),
             'the prompt for "wait" ; got a pause for a key (write "> (key)")'),
        ]
        room_folder = os.path.join(self.games, "lighthouse", "rooms")
        for room, old, new, failing, line, message in faults:
            with self.subTest(room=room, fault=new):
                path = os.path.join(room_folder, room + ".rm")
                with open(path, "rb") as f:
                    sound = f.read()
                self.assertIn(old.encode(), sound)
                with open(path, "wb") as f:
                    f.write(sound.replace(old.encode(), new.encode(), 1))
                try:
                    status, out, err = self.run_tester(WALKTHROUGH)
                finally:
                    with open(path, "wb") as f:
                        f.write(sound)
                self.assertEqual((status, err), (1, ""))
                reports = re.findall(r"^(lighthouse/WALKTHROUGH\.txt:(\d+): expected .*)$", out,
                                     re.M)
                self.assertEqual(len(reports), failing, out)
                self.assertEqual(reports[0][0], "%s:%d: expected %s" % (WALKTHROUGH, line, message))
                self.assertRegex(out, r"\n    \| .*\n")  # the last lines of output follow
                self.assertTrue(out.endswith("%d of 4 tests failed\n" % failing), out)

    def test_each_kind_of_walkthrough_line(self):
        for name, lines, failing, message, *rest in CASES:
            with self.subTest(name):
                path = os.path.join(self.games, "echo", "WALKTHROUGH.txt")
                with open(path, "wb") as f:
                    f.write(("# one test\n* t\n" + "\n".join(lines) + "\n").encode("latin-1"))
                status, out, err = self.run_tester("echo/WALKTHROUGH.txt")
                self.assertEqual(err, "")
                self.assertNotIn("\x1b", out)
                if failing is None:
                    self.assertEqual((status, out), (0, "PASS  t\n1 test passed\n"))
                    continue
                self.assertEqual(status, 1, out)
                first = out.splitlines()[1]
                self.assertEqual(first, "echo/WALKTHROUGH.txt:%d: expected %s" % (failing + 3,
                                                                                    message))
                if rest:
                    self.assertEqual(out.splitlines()[2:-1], rest[0])
                self.assertTrue(out.startswith("FAIL  t\n"))
                self.assertTrue(out.endswith("\n1 of 1 test failed\n"), out)

    def test_every_test_plays_a_fresh_copy_of_the_game(self):
        with open(os.path.join(self.games, "echo", "WALKTHROUGH.txt"), "w") as f:
            f.write("* save\n> echo\n> (key)\n> save mine\nGame saved as MINE.\n"
                    "* load in a later test\n> echo\n> (key)\n> load mine\n"
                    "Savegame not found or corrupt.\n")
        before = lib.files_under(os.path.join(self.games, "echo"))
        status, out, _ = self.run_tester("echo/WALKTHROUGH.txt")
        self.assertEqual((status, out), (0, "PASS  save\nPASS  load in a later test\n"
                                            "2 tests passed\n"))
        self.assertEqual(lib.files_under(os.path.join(self.games, "echo")), before)

    def test_a_copy_of_a_game_under_another_name_passes_its_walkthrough(self):
        # The walkthrough types "echo": its copies are played under that name,
        # and a later test that types another name still finds no game.
        with open(os.path.join(self.games, "echo", "WALKTHROUGH.txt"), "w") as f:
            f.write("* hello\n> echo\n> (key)\nHello there.\n"
                    "* another name\n> nothere\nGame not found\n")
        shutil.copytree(os.path.join(self.games, "echo"), os.path.join(self.games, "renamed"))
        status, out, err = self.run_tester("renamed/WALKTHROUGH.txt")
        self.assertEqual((status, out, err),
                         (0, "PASS  hello\nPASS  another name\n2 tests passed\n", ""))

    def test_a_test_that_runs_too_long_is_stopped(self):
        # Every line the room does not answer reads the whole global action
        # file: many such lines take far longer than the limit.
        with open(os.path.join(self.games, "echo", "act.qun"), "wb") as f:
            f.write(b"@HELP\r\nSAY Type ping.\r\nEND\r\n" + b"SAY padding\r\n" * 400000)
        with open(os.path.join(self.games, "echo", "WALKTHROUGH.txt"), "w") as f:
            f.write("* slow\n> echo\n> (key)\n>100000 xyzzy\n")
        status, out, err = self.run_tester("--timeout", "2", "echo/WALKTHROUGH.txt")
        self.assertEqual((status, err), (1, ""))
        self.assertEqual(out.splitlines()[:2], [
            "FAIL  slow",
            "echo/WALKTHROUGH.txt:4: expected the test to end within 2 seconds ; got no end: the "
            "game was stopped"])
        self.assertIn("    | You> ", out)
        self.assertEqual(os.listdir(self.scratch), ["games"])  # no copy was left behind

    def test_the_time_limit_covers_the_copy_of_the_game(self):
        # Thousands of files take far longer to copy than a millisecond.
        many = os.path.join(self.games, "echo", "many")
        os.makedirs(many)
        for k in range(5000):
            open(os.path.join(many, "f%d" % k), "wb").close()
        with open(os.path.join(self.games, "echo", "WALKTHROUGH.txt"), "w") as f:
            f.write("* quick\n> echo\n")
        status, out, err = self.run_tester("--timeout", "0.001", "echo/WALKTHROUGH.txt")
        self.assertEqual((status, err), (1, ""))
        self.assertEqual(out.splitlines()[:2], [
            "FAIL  quick",
            "echo/WALKTHROUGH.txt:1: expected the test to end within 0.001 seconds ; got no end: "
            "the copy of the game folder was stopped"])
        self.assertEqual(os.listdir(self.scratch), ["games"])

    def test_a_test_keeps_the_tail_of_its_output(self):
        # FLOOD prints 2.5 MB in one turn; a test keeps the last MiB of it.
        path = os.path.join(self.games, "echo", "WALKTHROUGH.txt")
        with open(path, "w") as f:
            f.write("* the end of it\n> echo\n> (key)\n> flood\n%s\nLast line.\n"
                    "* the start of it\n> echo\n> (key)\n> flood\nFirst line.\n" % FLOOD_LINE)
        status, out, err = self.run_tester("echo/WALKTHROUGH.txt")
        self.assertEqual((status, err), (1, ""))
        lines = out.splitlines()
        self.assertEqual(lines[:3], ["PASS  the end of it", "FAIL  the start of it",
                                     'echo/WALKTHROUGH.txt:11: expected "First line." ; got '
                                     '"Last line."'])
        self.assertRegex(lines[3], r"^    \[this check saw only the last 1048576 bytes of the "
                                   r"output it looks at: the \d+ bytes before them were not kept\]$")
        self.assertEqual(lines[4:], ["    | " + FLOOD_LINE] * 5 + [
            "    | Last line.", "    | ", "    | You> ", "1 of 2 tests failed"])

    def test_links_in_the_game_folder_are_copied_as_links(self):
        # SAVES leads out of the game folder and rooms/cellar.rm to a room
        # beside it; "loop" leads to the folder itself. Played from the copy,
        # the game does what it does in place: it reads the cellar through
        # its link and refuses to save through one.
        outside = os.path.join(self.scratch, "outside")
        os.makedirs(os.path.join(outside, "saves"))
        lib.write_game(outside, {"cellar.rm": ["[KORQUN ROOM]", "The Cellar", "&DESC", "Damp.",
                                               "%H"]})
        echo = os.path.join(self.games, "echo")
        shutil.rmtree(os.path.join(echo, "SAVES"))
        os.symlink("../../outside/saves", os.path.join(echo, "SAVES"))
        os.symlink("../../../outside/cellar.rm", os.path.join(echo, "rooms", "cellar.rm"))
        os.symlink(".", os.path.join(echo, "loop"))
        with open(os.path.join(echo, "rooms", "hall.rm"), "ab") as f:
            f.write(b"@DOWN\r\nGOTO cellar\r\nEND\r\n")
        refused = ("Game not saved: ./echo/SAVES/ONE.inv: a symbolic link leads there, and saved "
                   "games are written only inside the game folder.")
        played = lib.play(self.games, b"echo\n\nsave one\ndown\n")
        self.assertIn(refused.encode(), played.stdout)
        self.assertIn(b"The Cellar", played.stdout)
        os.remove(os.path.join(echo, "inv.qun"))  # left by that play
        os.remove(os.path.join(echo, "tim.qun"))
        with open(os.path.join(echo, "WALKTHROUGH.txt"), "w") as f:
            f.write("* links\n> echo\n> (key)\n> save one\n%s\n> down\nThe Cellar\n" % refused)
        before = lib.files_under(echo)
        status, out, err = self.run_tester("echo/WALKTHROUGH.txt")
        self.assertEqual((status, out, err), (0, "PASS  links\n1 test passed\n", ""))
        self.assertEqual(lib.files_under(echo), before)
        self.assertEqual(os.listdir(os.path.join(outside, "saves")), [])
        self.assertEqual(sorted(os.listdir(self.scratch)), ["games", "outside"])

    def test_a_walkthrough_kept_outside_its_game(self):
        with open(os.path.join(self.scratch, "echo-tests.txt"), "w") as f:
            f.write("* hello\n> echo\n> (key)\nHello there.\n")
        status, out, _ = self.run_tester("--game", "echo", "../echo-tests.txt")
        self.assertEqual((status, out), (0, "PASS  hello\n1 test passed\n"))
        status, _, err = self.run_tester("../echo-tests.txt")
        self.assertEqual(status, 2)
        self.assertIn("no game here (no int.qun); name the game with --game FOLDER", err)

    def test_walkthroughs_that_cannot_be_read(self):
        cases = [
            (["> echo"], 1, 'this line stands before the first test; a test begins with "* name"'),
            (["* t", ">echo"], 2, 'a typed line is ">", a blank, then the line: write "> echo"'),
            (["* t", ">0 wait"], 2, '">N line" types a line N times, N from 1 to 100000'),
            (["* t", "/Hello"], 2, 'a pattern ends with "/" (or "/i" to ignore letter case); '
                                   'write "\\/Hello" for a text that begins with "/"'),
            (["*"], 1, 'a test needs a name: "* name"'),
            # The bounds: a line, a repeat count, and what one test types.
            (["* t", "> " + "x" * 32766], 2, "this line is 32768 bytes long; a walkthrough line "
                                             "holds at most 32767 bytes, as a typed line does"),
            (["* t", ">100001 wait"], 2, '">N line" types a line N times, N from 1 to 100000'),
            (["* t", ">100000 " + "x" * 99, "* u", ">100000 " + "x" * 99, ">100000 " + "y" * 99], 5,
             "with this line the test types 20000000 bytes; a test types at most 16777216 bytes "
             "(16 MiB)"),
            # What RE2 does not take.
            (["* t", "/(a)\\1/"], 2, "the pattern /(a)\\1/ is not a valid regular expression "
                                    "(invalid escape sequence: \\1); patterns follow RE2's "
                                    "syntax, which has no back-references and no look-around"),
            (["* t", "!/x(?=y)/"], 2, "the pattern /x(?=y)/ is not a valid regular expression "
                                     "(invalid perl operator: (?=); patterns follow RE2's syntax, "
                                     "which has no back-references and no look-around"),
            (["# nothing"], 0, 'no test in this file; a test begins with "* name"'),
        ]
        path = os.path.join(self.games, "echo", "WALKTHROUGH.txt")
        for lines, line, message in cases:
            with self.subTest(lines=lines):
                with open(path, "w") as f:
                    f.write("\r\n".join(lines) + "\r\n")
                status, out, err = self.run_tester("echo/WALKTHROUGH.txt")
                where = "echo/WALKTHROUGH.txt" + (":%d" % line if line else "")
                self.assertEqual((status, out, err), (2, "", where + ": " + message + "\n"))
        with open(path, "w") as f:
            f.write("* t\n/(/\n")
        status, _, err = self.run_tester("echo/WALKTHROUGH.txt")
        self.assertEqual(status, 2)
        self.assertTrue(err.startswith("echo/WALKTHROUGH.txt:2: the pattern /(/ is not a valid "
                                       "regular expression ("), err)

    def test_command_line(self):
        usage = "; usage: korqun-test [--game FOLDER] [--timeout SECONDS] WALKTHROUGH...\n"
        for args, message in [((), "no walkthrough file named"),
                              (("--fast", WALKTHROUGH), "unknown option '--fast'"),
                              (("--gamefolder", "lighthouse", WALKTHROUGH),
                               "unknown option '--gamefolder'"),
                              (("--timeout", "soon", WALKTHROUGH),
                               "option '--timeout' takes a number of seconds, not \"soon\""),
                              (("--game",), "option '--game' needs a value (FOLDER)"),
                              (("--game=", WALKTHROUGH),
                               "option '--game' needs a value (FOLDER), not an empty one"),
                              (("missing.txt",), "missing.txt: cannot be read")]:
            with self.subTest(args=args):
                self.assertEqual(self.run_tester(*args), (2, "", "korqun-test: " + message + usage))
        for option in ("-h", "--help"):
            status, out, err = self.run_tester(option)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(out.startswith("usage: korqun-test [--game FOLDER] [--timeout SECONDS] "
                                           "WALKTHROUGH...\n"))
        self.assertEqual(self.run_tester("--version"),
                         (0, "korqun-test (Kor-QUN v1.10b build 200708d)\n", ""))


if __name__ == "__main__":
    unittest.main()
