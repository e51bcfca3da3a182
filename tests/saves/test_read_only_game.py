#!/usr/bin/env python3
"""A game folder the player cannot write, played through the real binary: the
state files, saved games and the lock go to the player's state folder
($XDG_STATE_HOME/korqun/NAME-HASH, ~/.local/state by default), the dialogue
is that of a writable copy, SAVE, LOAD and UNDO work there, a kill in the
middle of a SAVE is finished or undone by the next start, a second
interpreter is refused, and the game folder is never changed. Root may write
anything, so as root the games are played as `nobody` (setpriv); otherwise
the game folder's write permissions are taken away."""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "reliability")]
import korqun_env as env  # noqa: E402
import korqun_testlib as lib  # noqa: E402

ROOT = os.geteuid() == 0


def fnv1a(data):
    """The 64-bit FNV-1a hash in 16 hex digits, as a state folder's name has it."""
    value = 14695981039346656037
    for byte in data:
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def tree(folder):
    """Every entry below a folder: its mode, and a file's content."""
    found = {}
    for top, names, files in os.walk(folder):
        for name in names + files:
            path = os.path.join(top, name)
            info = os.lstat(path)
            content = None
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, folder)] = (stat.S_IMODE(info.st_mode), content)
    return found


class ReadOnlyGameTest(unittest.TestCase):
    def setUp(self):
        if ROOT:
            lib.require(shutil.which("setpriv"), "setpriv is missing")
        self.scratch = tempfile.mkdtemp(prefix="korqun-ro-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        os.chmod(self.scratch, 0o755)
        self.binary = lib.KORQUN
        if ROOT and not self.usable_by_nobody(self.binary):
            self.binary = os.path.join(self.scratch, "korqun")
            shutil.copy(lib.KORQUN, self.binary)
        self.home = self.player_folder("home")
        self.work = self.player_folder("work")
        self.game = env.copy_game(os.path.join(self.scratch, "games"), stale=False)
        self.before = tree(self.game)
        for top, names, files in os.walk(self.game):
            for name in names + files:
                path = os.path.join(top, name)
                os.chmod(path, os.stat(path).st_mode & ~0o222)
        os.chmod(self.game, 0o555)
        self.addCleanup(self.make_writable, self.game)
        self.readonly = tree(self.game)
        self.environment = dict(os.environ, HOME=self.home)
        self.environment.pop("XDG_STATE_HOME", None)
        # The leak checker refuses to run under a tracer, and as nobody.
        self.environment = lib.with_asan_options(self.environment, "detect_leaks=0")

    @staticmethod
    def usable_by_nobody(path):
        path = os.path.abspath(path)
        while path != "/":
            if not os.stat(path).st_mode & 0o001:
                return False
            path = os.path.dirname(path)
        return True

    @staticmethod
    def make_writable(folder):
        for top, names, _ in os.walk(folder):
            os.chmod(top, 0o755)
            for name in names:
                os.chmod(os.path.join(top, name), 0o755)

    def player_folder(self, name):
        folder = os.path.join(self.scratch, name)
        os.mkdir(folder)
        if ROOT:
            shutil.chown(folder, "nobody", "nogroup")
        return folder

    def as_player(self, command):
        if ROOT:
            return lib.AS_NOBODY + command
        return command

    def play(self, typed, game=None, environment=None, prefix=()):
        done = lib.run(list(prefix) + self.as_player([self.binary, game or self.game]), typed,
                       cwd=self.work, env=environment or self.environment, timeout=120)
        return done.returncode, done.stdout, done.stderr

    def state_folder(self, state_home=None):
        state_home = state_home or os.path.join(self.home, ".local", "state")
        name = "vault-" + fnv1a(os.path.realpath(self.game).encode())
        return os.path.join(state_home, "korqun", name)

    def assert_game_unchanged(self):
        self.assertEqual(tree(self.game), self.readonly)

    def test_plays_as_a_writable_copy_with_its_state_in_the_state_folder(self):
        typed = b"\ntake key\narm\nsave new\ntake coin\nundo\ninv\nload new\ninv\n"
        writable = os.path.join(self.scratch, "writable")
        shutil.copytree(os.path.join(env.FIXTURES, "vault"), os.path.join(writable, "vault"))
        if ROOT:
            subprocess.run(["chown", "-R", "nobody:nogroup", writable], check=True)
        status, expected, _ = self.play(typed, game=os.path.join(writable, "vault"))
        self.assertEqual(status, 0, expected)
        # A writable game folder keeps its state: no state folder is made.
        self.assertFalse(os.path.exists(os.path.join(self.home, ".local")))
        self.assertTrue(os.path.exists(os.path.join(writable, "vault", "SAVES", "NEW.sav")))

        status, shown, errors = self.play(typed)
        self.assertEqual((status, errors), (0, b""), shown)
        self.assertEqual(shown, expected)
        self.assertIn(b"Game saved as NEW.\n", shown)
        self.assertIn(b"You are carrying: torch, key.\n", shown)
        self.assert_game_unchanged()
        state = self.state_folder()
        self.assertEqual(stat.S_IMODE(os.stat(state).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(state)).st_mode), 0o700)
        self.assertEqual(sorted(os.listdir(state)), ["SAVES", "game-folder", "inv.qun", "tim.qun"])
        with open(os.path.join(state, "game-folder"), "rb") as f:
            self.assertEqual(f.read(), os.path.realpath(self.game).encode() + b"\n")
        self.assertEqual(sorted(os.listdir(os.path.join(state, "SAVES"))),
                         ["NEW.inv", "NEW.sav", "NEW.tim"])
        for name in ("NEW.inv", "NEW.tim", "NEW.sav"):
            with open(os.path.join(state, "SAVES", name), "rb") as f, \
                 open(os.path.join(writable, "vault", "SAVES", name), "rb") as g:
                self.assertEqual(f.read(), g.read(), name)
        # --where names the folder, then the game folder, whose SAVES holds OLD;
        # a later run loads what was saved in either.
        where = lib.run(self.as_player([self.binary, "--where", self.game]), cwd=self.work,
                        env=self.environment)
        self.assertEqual(where.stdout, state.encode() + b"\n" + self.game.encode() + b"\n")
        status, shown, _ = self.play(b"\nload new\ninv\nload old\ninv\nquit\n")
        self.assertIn(b"You are carrying: torch, key.\n", shown)
        self.assertIn(b"You are carrying: torch, gem.\n", shown)
        # QUIT deletes the state files.
        self.assertEqual(sorted(os.listdir(state)), ["SAVES", "game-folder"])
        self.assert_game_unchanged()

    def test_a_kill_during_save_is_finished_or_undone_at_the_next_start(self):
        strace = shutil.which("strace")
        lib.require(strace, "strace is not installed")
        state_home = os.path.join(self.home, "state")
        environment = dict(self.environment, XDG_STATE_HOME=state_home)
        saves = os.path.join(self.state_folder(state_home), "SAVES")
        # Before its mark the SAVE is undone (the first sync is that of a
        # temporary); after it, each rename left is carried out.
        kills = [("fsync", 1, b"torch, key"), ("renameat", 1, b"torch, key, coin"),
                 ("renameat", 2, b"torch, key, coin"), ("renameat", 3, b"torch, key, coin")]
        for call, ordinal, carried in kills:
            with self.subTest(f"{call} #{ordinal}"):
                shutil.rmtree(state_home, ignore_errors=True)
                status, shown, _ = self.play(b"\ntake key\nsave new\n", environment=environment)
                self.assertEqual(status, 0, shown)
                status, _, _ = self.play(
                    b"\ntake key\ntake coin\nsave new\n", environment=environment,
                    prefix=[strace, "-f", "-o", os.devnull, "-e", "trace=" + call,
                            "-e", f"inject={call}:signal=SIGKILL:when={ordinal}"])
                self.assertIn(status, (-signal.SIGKILL, 128 + signal.SIGKILL))
                self.assertTrue(any(name.startswith("tmp") for name in os.listdir(saves)))
                status, shown, _ = self.play(b"\nload new\ninv\n", environment=environment)
                self.assertIn(b"You are carrying: " + carried + b".\n", shown)
                self.assertEqual(sorted(os.listdir(saves)), ["NEW.inv", "NEW.sav", "NEW.tim"])
                self.assert_game_unchanged()

    def test_one_interpreter_at_a_time_plays_the_state_folder(self):
        first = lib.Session(self.work, command=self.as_player([self.binary, self.game]),
                            env=self.environment, stderr=subprocess.DEVNULL)
        self.addCleanup(first.kill)
        first.type("")
        first.wait_for(b"Tester> ", timeout=60)
        status, second, errors = self.play(b"\n")
        self.assertEqual(status, 1)
        self.assertIn(b"Game recognized. Loading...\nThis game is being played in another window.\n",
                      second)
        self.assertEqual(errors, b"korqun: " + self.game.encode() +
                         b": another interpreter is playing this game\n")
        first.finish()
        self.assert_game_unchanged()

    def test_a_state_folder_that_cannot_be_made_or_is_not_the_players_alone_is_refused(self):
        korqun = os.path.join(self.home, ".local", "state", "korqun")
        elsewhere = self.player_folder("elsewhere")

        def link(_):
            os.makedirs(os.path.dirname(korqun))
            os.symlink(elsewhere, korqun)

        def open_to_all(state):
            os.makedirs(state)
            os.chmod(state, 0o777)

        # A home that is not there, as nobody's is.
        nowhere = dict(self.environment, HOME="/nonexistent")
        unmade = os.path.join("/nonexistent", ".local", "state")
        cases = [("korqun is a link", link, korqun, "Too many levels of symbolic links",
                  self.environment, self.state_folder()),
                 ("others may write in it", open_to_all, self.state_folder(),
                  "Operation not permitted", self.environment, self.state_folder()),
                 ("HOME is /nonexistent", lambda _: None, "/nonexistent", "Permission denied",
                  nowhere, self.state_folder(unmade))]
        for what, prepare, named, reason, environment, state in cases:
            with self.subTest(what):
                shutil.rmtree(os.path.join(self.home, ".local"), ignore_errors=True)
                prepare(self.state_folder())
                if ROOT:
                    subprocess.run(["chown", "-R", "nobody:nogroup", self.home], check=True)
                status, shown, errors = self.play(b"\ntake key\nsave new\n",
                                                  environment=environment)
                self.assertEqual(status, 1)
                self.assertIn(b"Game recognized. Loading...\nINT.QUN file corrupted or not found."
                              b"\nPress any key to exit...\n", shown)
                # The state folder, the step that failed and why; then where state folders go.
                step = "" if named == state else named + ": "
                home = os.path.dirname(os.path.dirname(state))
                self.assertEqual(errors.decode(), f"korqun: {state}: the state folder cannot be "
                                 f"made: {step}{reason}\nkorqun: the state folders of games go in "
                                 f"$XDG_STATE_HOME/korqun (now {home}/korqun); set XDG_STATE_HOME "
                                 f"to a folder you may write\n")
                self.assertEqual(os.listdir(elsewhere), [])
                self.assert_game_unchanged()


if __name__ == "__main__":
    unittest.main()
