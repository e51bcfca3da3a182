#!/usr/bin/env python3
"""The command line and the ways a run ends, through the real binary with
plain input: the exit status and the line on standard error for each way of
ending, `korqun GAME` against typing GAME at the prompt, and --transcript
against the plain output of the same run."""
import errno
import os
import resource
import shutil
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

BANNER = b"Kor-QUN v1.10b build 200708d"


def write_games(folder):
    """`g`, a sound game whose hall has JUMP, WIN, a GOTO to a missing room and
    one to a room that is no room file; `bad`, whose descriptor is none."""
    lib.write_game(folder, {
        "g/int.qun": [b"[KORQUN]", b"Title", b"hall", b"Hero", b"10"],
        "g/act.qun": [],
        "g/rooms/hall.rm": [
            b"[KORQUN ROOM]", b"Hall", b"&DESC", b"A hall.", b"%H", b"[ACTION]",
            b"@JUMP", b"SAY Boing", b"SCORE 5", b"END", b"@WIN", b"WIN", b"END",
            b"@DOWN", b"GOTO cellar", b"END", b"@UP", b"GOTO attic", b"END"],
        "g/rooms/attic.rm": [b"[KORQUN ROOM ]", b"Attic"],
        "g/SAVES/": None,
        "bad/int.qun": [b"[KORQUN ]", b"Title"]})


# (way of ending, arguments, typed input, exit status, standard error)
ENDINGS = [
    ("quit at the start prompt", [], b"quit\n", 0, b""),
    ("QUIT in a room", [], b"g\n\nquit\n", 0, b""),
    ("N after the end of a game", [], b"g\n\nwin\nn\n", 0, b""),
    ("the end of the input", [], b"g\n\njump\n", 0, b""),
    ("Game not found", [], b"nothere\n\n", 1, b"korqun: nothere/int.qun: No such file or directory\n"),
    ("Game not found, the input ending at its key", [], b"nothere\n", 1,
     b"korqun: nothere/int.qun: No such file or directory\n"),
    ("Game not recognized", [], b"bad\n", 1,
     b"korqun: bad/int.qun: not a game descriptor: its first line is not [KORQUN]\n"),
    ("a file corrupted or not found", [], b"g\n\ndown\n\n", 1,
     b"korqun: g/rooms/cellar.rm: No such file or directory\n"),
    ("a rejected room file", [], b"g\n\nup\n", 1,
     b"korqun: g/rooms/attic.rm: not a room file: its first line is not [KORQUN ROOM]\n"),
    ("a GAME in a folder that does not exist", ["nowhere/g"], b"", 1,
     b"korqun: nowhere: No such file or directory\n"),
    ("a fatal file named from where the run started", ["more/g"], b"\ndown\n\n", 1,
     b"korqun: more/g/rooms/cellar.rm: No such file or directory\n"),
    ("--help", ["--help"], b"", 0, b""),
    ("--version", ["--version"], b"", 0, b""),
    ("an unknown option", ["--bogus", "g"], b"", 2, None),
    ("a second GAME", ["g", "h"], b"", 2, None),
    ("--transcript without a FILE", ["--transcript"], b"", 2, None),
    ("a transcript that cannot be opened", ["--transcript", "nowhere/log"], b"", 2,
     b"korqun: nowhere/log: No such file or directory\n"),
    ("a transcript that cannot be written", ["--transcript", "/dev/full"], b"g\n\njump\nquit\n", 1,
     b"korqun: /dev/full: the transcript could not be written: No space left on device\n"),
    ("a transcript that cannot be written, then a fatal file", ["--transcript", "/dev/full"],
     b"g\n\ndown\n\n", 1, b"korqun: g/rooms/cellar.rm: No such file or directory\n"
     b"korqun: /dev/full: the transcript could not be written: No space left on device\n"),
]


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        lib.require(os.path.exists(lib.KORQUN), "korqun is not built at " + lib.KORQUN)
        self.folder = tempfile.mkdtemp(prefix="korqun-cli-")
        write_games(self.folder)
        shutil.copytree(os.path.join(self.folder, "g"), os.path.join(self.folder, "more", "g"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_korqun(self, arguments, typed, cwd=None):
        return lib.play(cwd or self.folder, typed, *arguments)

    def test_each_way_of_ending_has_its_exit_status(self):
        for name, arguments, typed, status, errors in ENDINGS:
            with self.subTest(name):
                run = self.run_korqun(arguments, typed)
                self.assertEqual(run.returncode, status, run.stdout[-500:] + run.stderr)
                if errors is not None:
                    self.assertEqual(run.stderr, errors)
                else:  # a usage error: one line
                    self.assertRegex(run.stderr.decode(), r"^korqun: [^\n]+; usage: korqun [^\n]+\n$")
                if status == 2:
                    self.assertEqual(run.stdout, b"")
        help_text = self.run_korqun(["--help"], b"").stdout.decode()
        self.assertTrue(help_text.startswith("Usage: korqun [OPTION]... [GAME]\n"))
        self.assertIn("--transcript FILE", help_text)
        self.assertEqual(self.run_korqun(["--version"], b"").stdout, BANNER + b"\n")

    def test_stop_signals_end_with_128_and_their_number(self):
        for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(stop.name):
                session = lib.Session(self.folder, "g")
                session.type("")
                session.wait_for(b"Hero> ", timeout=30)
                session.process.send_signal(stop)
                status = session.finish(timeout=30)
                self.assertEqual(status, 128 + stop.value, session.output)
                self.assertEqual(session.errors, b"")

    def test_a_game_named_on_the_command_line_is_as_if_typed(self):
        typed = self.run_korqun([], b"g\n\njump\nquit\n")
        named = self.run_korqun(["g"], b"\njump\nquit\n")
        self.assertEqual(named.stdout, typed.stdout)
        self.assertIn(b"What game should I load? (`quit` to exit) g\nGame recognized.", named.stdout)
        # From anywhere, by a relative or an absolute path: the folder is changed into.
        elsewhere = os.path.join(self.folder, "elsewhere")
        os.mkdir(elsewhere)
        for game in ("../g", os.path.join(self.folder, "g"), os.path.join(self.folder, "g") + "/"):
            with self.subTest(game):
                run = self.run_korqun([game], b"\njump\nquit\n", cwd=elsewhere)
                self.assertEqual(run.stdout, typed.stdout)
                self.assertEqual(run.returncode, 0)
        # An answer the prompt refuses is refused as if typed, and asked again.
        refused = self.run_korqun(["a,b"], b"g\n\nquit\n")
        self.assertTrue(refused.stdout.startswith(
            BANNER + b"\nWhat game should I load? (`quit` to exit) a,b\nRedo from start\n"
            b"What game should I load? (`quit` to exit) g\nGame recognized."), refused.stdout)
        # The prompt keeps its own rules: a typed absolute path is not found.
        absolute = self.run_korqun([], os.path.join(self.folder, "g").encode() + b"\n\n")
        self.assertIn(b"Game not found\n", absolute.stdout)

    def test_a_transcript_holds_what_the_plain_back_end_prints(self):
        log = os.path.join(self.folder, "log.txt")
        typed = b"g\n\njump\nlook\nwin\ny\n\nquit\n"
        first = self.run_korqun(["--transcript", log], typed)
        with open(log, "rb") as f:
            self.assertEqual(f.read(), first.stdout)
        # A second run is added after a blank line; so is one after a run cut off mid-line.
        second = self.run_korqun(["--transcript", log, "--plain", "g"], b"\nquit\n")
        with open(log, "rb") as f:
            self.assertEqual(f.read(), first.stdout + b"\n" + second.stdout)
        with open(log, "wb") as f:
            f.write(b"Hero> ")
        third = self.run_korqun(["--transcript=" + log], b"quit\n")
        with open(log, "rb") as f:
            self.assertEqual(f.read(), b"Hero> \n\n" + third.stdout)

    def test_a_transcript_that_fails_keeps_what_came_before(self):
        """A transcript that the file system stops taking midway (here at the
        largest file size allowed) holds the run up to there, no more; the run
        plays on with its output unchanged, and one line says what happened."""
        typed = b"g\n\njump\nlook\njump\nquit\n"
        plain = self.run_korqun([], typed)
        limit = len(plain.stdout) // 2
        log = os.path.join(self.folder, "log.txt")

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead

        run = lib.play(self.folder, typed, "--transcript", log, preexec_fn=small_files)
        self.assertEqual(run.stdout, plain.stdout)
        self.assertEqual(run.stderr,
                         b"korqun: " + log.encode() + b": the transcript could not be written: "
                         + os.strerror(errno.EFBIG).encode() + b"\n")
        self.assertEqual(run.returncode, 1)
        with open(log, "rb") as f:
            self.assertEqual(f.read(), plain.stdout[:limit])


if __name__ == "__main__":
    unittest.main()
