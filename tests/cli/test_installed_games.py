#!/usr/bin/env python3
"""Games found by name through the real binary: `korqun NAME` plays a folder
NAME of the working directory, or else the first installed one
($XDG_DATA_HOME/korqun/games, then games/korqun under each of
$XDG_DATA_DIRS); the start prompt looks in the working directory only;
--list and --where; the standard-error line that names the games one or
two edits from a name not found, with the screen's dialogue unchanged; and
an installed game that root plays, which is never written."""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402


def write_game(folder, title):
    lib.write_game(folder, {
        "int.qun": [b"# a comment before the header", b"[KORQUN]", title.encode(), b"hall",
                    b"Hero", b"10"],
        "act.qun": [],
        "rooms/hall.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", b"A hall.", b"%H", b"[ACTION]"],
        "SAVES/": None})


def fnv1a(data):
    """The 64-bit FNV-1a hash in 16 hex digits, as a state folder's name has it."""
    value = 14695981039346656037
    for byte in data:
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def state_folder(state_home, game):
    name = os.path.basename(game) + "-" + fnv1a(os.path.realpath(game).encode())
    return os.path.join(state_home, "korqun", name)


def tree(folder):
    """Every entry below a folder: a digest of a file's bytes, None for a folder."""
    found = {}
    for top, names, files in os.walk(folder):
        for name in names:
            found[os.path.relpath(os.path.join(top, name), folder)] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder)] = \
                    hashlib.sha256(f.read()).hexdigest()
    return found


def changes(before, after):
    """The entries added, removed or changed."""
    return sorted(set(before) ^ set(after) | {p for p in before if after.get(p, 0) != before[p]})


class InstalledGamesTest(unittest.TestCase):
    def setUp(self):
        lib.require(os.path.exists(lib.KORQUN), "korqun is not built at " + lib.KORQUN)
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="korqun-names-"))
        self.addCleanup(shutil.rmtree, self.root, True)
        r = self.root
        self.work = os.path.join(r, "work")
        write_game(os.path.join(self.work, "g"), "Here")
        os.makedirs(os.path.join(self.work, "notagame"))
        write_game(os.path.join(r, "datahome", "korqun", "games", "own"), "Own")
        write_game(os.path.join(r, "data1", "games", "korqun", "g"), "Shadowed")
        write_game(os.path.join(r, "data1", "games", "korqun", "lighthouse"), "First Light")
        write_game(os.path.join(r, "data2", "games", "korqun", "lighthouse"), "Second Light")
        self.environment = dict(os.environ, HOME=os.path.join(r, "home"),
                                XDG_DATA_HOME=os.path.join(r, "datahome"),
                                XDG_DATA_DIRS=f"{r}/data1:{r}/data2:relative/ignored",
                                XDG_STATE_HOME=os.path.join(r, "state"))

    def korqun(self, *arguments, typed=b"", environment=None):
        done = lib.play(self.work, typed, *arguments, env=environment or self.environment)
        return done.returncode, done.stdout, done.stderr

    def test_a_name_not_here_is_played_from_the_first_installed_folder_that_holds_it(self):
        r = self.root
        for name, title, path in [("g", "Here", f"{self.work}/g"),  # the working directory first
                                  ("own", "Own", f"{r}/datahome/korqun/games/own"),
                                  ("lighthouse", "First Light", f"{r}/data1/games/korqun/lighthouse")]:
            with self.subTest(name):
                status, shown, errors = self.korqun(name, typed=b"\nquit\n")
                self.assertEqual((status, errors), (0, b""), shown)
                self.assertIn(f"`{title}` loaded successfully.".encode(), shown)
                # As if the whole path had been given.
                self.assertEqual(self.korqun(path, typed=b"\nquit\n")[1], shown)
        # The start prompt looks in the working directory only.
        status, shown, _ = self.korqun(typed=b"lighthouse\n\n")
        self.assertEqual(status, 1)
        self.assertIn(b"Game not found\n", shown)

    def test_list_shows_the_games_here_then_the_installed_ones(self):
        r = self.root
        # A tab or a control byte of a name or title is shown in its visible form:
        # it cannot make a column of its own.
        write_game(os.path.join(r, "data2", "games", "korqun", "tab\tbed"), "A\tB\x1b[2J")
        environment = dict(self.environment, XDG_DATA_DIRS=f"{r}/data1:{r}/data2:{r}/data1")
        status, shown, errors = self.korqun("--list", environment=environment)
        self.assertEqual((status, errors), (0, b""))
        self.assertEqual(shown.decode().splitlines(), [
            f"g\tHere\t{self.work}/g",
            f"own\tOwn\t{r}/datahome/korqun/games/own",
            f"g\tShadowed\t{r}/data1/games/korqun/g",
            f"lighthouse\tFirst Light\t{r}/data1/games/korqun/lighthouse",
            f"lighthouse\tSecond Light\t{r}/data2/games/korqun/lighthouse",
            f"tab^Ibed\tA^IB^[[2J\t{r}/data2/games/korqun/tab^Ibed",
        ])

    def test_where_names_the_folder_that_holds_the_state(self):
        # Writable game folders hold their own; a state folder is shown without being made.
        # An installed game keeps its state in a state folder, even where it may be written.
        installed = state_folder(f"{self.root}/state", f"{self.root}/data1/games/korqun/lighthouse")
        for game, folder in [("g", f"{self.work}/g"), ("lighthouse", installed),
                             ("./g/", f"{self.work}/g")]:
            with self.subTest(game):
                self.assertEqual(self.korqun("--where", game), (0, folder.encode() + b"\n", b""))
        self.assertFalse(os.path.exists(os.path.join(self.root, "state")))
        self.assertEqual(self.korqun("--where", "nothere"),
                         (1, b"", b'korqun: no game folder "nothere" here or installed; '
                          b"folders searched: " + self.searched() + b"\n"))
        self.assertEqual(self.korqun("--where", "lighthose"), (1, b"", b'korqun: no game folder '
                         b'"lighthose" here; did you mean "lighthouse"?\n'
                         b"korqun: folders searched: " + self.searched() + b"\n"))
        # Saved games in both places (g's state folder is left from a time it could
        # not be written, the installed game's SAVES came with it): both are named,
        # the one SAVE writes to first.
        own = state_folder(f"{self.root}/state", f"{self.work}/g")
        lib.write_game(own, {"game-folder": b"%s/g\n" % self.work.encode(),
                             "SAVES/A.sav": [b" 0", b"hall", b" 1 "]})
        lib.write_game(f"{self.root}/data1/games/korqun/lighthouse", {"SAVES/B.sav": [b" 0"]})
        for game, folders in [("g", [f"{self.work}/g", own]),
                              ("lighthouse", [installed, f"{self.root}/data1/games/korqun/lighthouse"])]:
            with self.subTest(game):
                self.assertEqual(self.korqun("--where", game),
                                 (0, "".join(f + "\n" for f in folders).encode(), b""))

    def searched(self):
        """The folders a name of the command line is looked for in, as standard error lists them."""
        r = self.root
        return (f"{self.work}, {r}/datahome/korqun/games, {r}/data1/games/korqun, "
                f"{r}/data2/games/korqun").encode()

    def test_a_name_not_found_is_answered_with_the_names_near_it(self):
        screen = b"Game not found\nPress any key to exit...\n"
        searched = b"folders searched: " + self.searched() + b"\n"
        cases = [
            # A name of the command line was looked for among the installed games too.
            (["lighthose"], b"\n", b'korqun: no game folder "lighthose" here; '
             b'did you mean "lighthouse"?\nkorqun: ' + searched),
            (["ow"], b"\n", b'korqun: no game folder "ow" here; did you mean "own" or "g"?\n'
             b"korqun: " + searched),
            (["nothere"], b"\n", b'korqun: no game folder "nothere" here or installed; ' + searched),
            # The start prompt looks here only.
            ([], b"lighthose\n\n", b'korqun: no game folder "lighthose" here; '
             b'did you mean "lighthouse"?\n'),
            ([], b"nothere\n\n", b"korqun: nothere/int.qun: No such file or directory\n"),
            # A folder that is there but no game, or a path: the file and the reason.
            (["notagame"], b"\n", b"korqun: notagame/int.qun: No such file or directory\n"),
            (["elsewhere/lighthose"], b"\n", b"korqun: elsewhere: No such file or directory\n"),
        ]
        for arguments, typed, errors in cases:
            with self.subTest(arguments or typed):
                status, shown, got = self.korqun(*arguments, typed=typed)
                self.assertEqual(status, 1)
                self.assertEqual(got, errors)
                if arguments != ["elsewhere/lighthose"]:
                    self.assertTrue(shown.endswith(screen), shown)



class RootAndInstalledGamesTest(unittest.TestCase):
    """Root may write anything: an installed game is still played with its
    state in root's own state folder, and the installed tree stays as it was
    installed, byte for byte, however the game is named."""

    def test_root_never_writes_an_installed_game(self):
        if os.geteuid() != 0:
            self.skipTest("only root can write an installed game")
        lib.require(shutil.which("cmake"), "cmake is missing")
        scratch = os.path.realpath(tempfile.mkdtemp(prefix="korqun-root-"))
        self.addCleanup(shutil.rmtree, scratch, True)
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", lib.BUILD_DIR, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        korqun = os.path.join(prefix, "games", "korqun")
        games = os.path.join(prefix, "share", "games", "korqun")
        lighthouse = os.path.join(games, "lighthouse")
        work = os.path.join(scratch, "work")
        os.mkdir(work)
        state_home = os.path.join(scratch, "state")
        environment = dict(os.environ, HOME=os.path.join(scratch, "home"),
                           XDG_DATA_DIRS=os.path.join(prefix, "share"), XDG_STATE_HOME=state_home)
        environment.pop("XDG_DATA_HOME", None)
        installed = tree(prefix)
        saves = os.path.join(state_folder(state_home, lighthouse), "SAVES")
        # A key after loading and two for the boatman's story, then SAVE and QUIT.
        for how, cwd, arguments, typed in [
                ("by name", work, ["lighthouse"], b"\n\n\nsave one\nquit\n"),
                ("by its path", work, [lighthouse], b"\n\n\nsave two\nquit\n"),
                ("typed at the prompt in its folder", games, [],
                 b"lighthouse\n\n\n\nsave three\nquit\n")]:
            with self.subTest(how):
                done = lib.run([korqun, *arguments], typed, cwd=cwd, env=environment)
                self.assertEqual((done.returncode, done.stderr), (0, b""), done.stdout[-300:])
                self.assertIn(b"Game saved as ", done.stdout)
                self.assertEqual(changes(installed, tree(prefix)), [])
        self.assertEqual(sorted(os.listdir(saves)), [f"{name}.{ext}" for name in
                                                     ("ONE", "THREE", "TWO")
                                                     for ext in ("inv", "sav", "tim")])
        done = lib.run([korqun, "--where", "lighthouse"], cwd=work, env=environment)
        self.assertEqual(done.stdout, os.path.dirname(saves).encode() + b"\n")


if __name__ == "__main__":
    unittest.main()
