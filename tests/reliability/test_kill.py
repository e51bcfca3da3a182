"""SIGKILL during a game that changes items, timers and saved games and takes
turns back with UNDO, at random moments and placed exactly at each step that
writes, syncs, renames or removes a state file, a saved game, a temporary or
a commit mark. After every kill the files, taken as the next start of the
game takes them (the renames of a whole commit mark carried out, temporaries
gone), are all those of one moment of the same run without a kill: the state
files together, and each saved game's three files together as one save made
them, never a mix of two. The next start then leaves exactly those saved
games, and a LOAD of the saved game written last before that moment gives
back its inventory and timers."""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "reliability")]
import korqun_env as env  # noqa: E402
import korqun_testlib as lib  # noqa: E402

KILLS = 60 if lib.SANITIZE else 200
CYCLE = ["take key", "take coin", "arm", "save a", "drop key", "alarm", "disarm", "undo", "east",
         "take gem", "arm", "save b", "west", "drop coin", "", "save old", "load a", "undo", "inv",
         "score", "take coin", "load b", "west", "undo"]
CYCLES = 25
# A short game for the placed kills: SAVE under a new name and over an
# existing one, LOAD of both, UNDO after each, the state files in between.
PLACED = ["take key", "arm", "save a", "take coin", "alarm", "save a", "save old", "drop key",
          "load a", "undo", "take coin", "load old", "undo", "inv"]
# The calls a placed kill comes before: each of them that writes in the game
# folder (an open for writing, a write, a sync, a rename, a removal).
TRACED = "openat,write,fsync,rename,renameat,renameat2,unlink,unlinkat,ftruncate"
WRITTEN = re.compile(r"/vault/(SAVES|tmp|inv\.qun|tim\.qun)|/vault>, \"(SAVES|tmp|inv\.qun|tim\.qun)")


def typed_input(commands, cycles=1):
    return ("\n".join(["vault", ""] + commands * cycles) + "\n").encode()


def key(files):
    return tuple(sorted(files.items()))


class KillTest(unittest.TestCase):
    def setUp(self):
        self.root = env.scratch_root()
        self.addCleanup(shutil.rmtree, self.root, True)

    def reference_moments(self, typed, name):
        """Every state the files pass through in a run without kills, as the
        next start of the game would take each."""
        shim = lib.build_preload(self.root)
        lib.require(shim, "no C compiler for the preload library")
        work = os.path.join(self.root, name)
        os.mkdir(work)
        folder = env.copy_game(work)
        record = os.path.join(self.root, name + "-record")
        os.mkdir(record)
        moments = [env.state_files(folder, temporaries=True)]
        done = lib.play(work, typed, env=env.shim_env(shim, "record", folder,
                                                      KORQUN_RECORD_DIR=record))
        self.assertEqual(done.returncode, 0, (done.stdout + done.stderr)[-2000:])
        moments += env.read_snapshots(record)
        self.assertEqual(env.state_files(folder, temporaries=True), moments[-1])
        return [env.settled(files) for files in moments]

    def whole_saves(self, commands, name):
        """Every saved game's three files as each SAVE of a run without kills
        leaves them: the run is played one command at a time and the saved
        games are read between two commands."""
        work = os.path.join(self.root, name)
        os.mkdir(work)
        folder = env.copy_game(work)
        session = lib.Session(work, stderr=subprocess.DEVNULL)

        def answer(*lines):
            for line in lines:
                session.type(line)
            session.wait_for(b"> ")

        saves = {}

        def note():
            files = env.state_files(folder)
            for name in {p[len("SAVES/"):-4] for p in files if p.startswith("SAVES/")}:
                saves.setdefault(name, set()).add(
                    tuple(files.get(f"SAVES/{name}.{ext}") for ext in ("inv", "tim", "sav")))

        note()
        answer("vault", "")
        for command in commands:
            answer(command)
            note()
        self.assertEqual(session.finish(), 0)
        return saves

    def check_after_kill(self, work, folder, moments, index, saves, what):
        """The files after a kill are those of one moment; the next start
        makes them so and loads the last saved game. Returns the moment."""
        raw = env.state_files(folder, temporaries=True)
        files = env.settled(raw)
        moment = index.get(key(files))
        self.assertIsNotNone(moment, f"{what}: the files match no moment of the run: "
                             f"{ {k: v[:80] for k, v in raw.items()} }")
        # Each saved game as one SAVE made it, never a mix of two.
        for name in {p[len("SAVES/"):-4] for p in files if p.startswith("SAVES/")}:
            save = tuple(files.get(f"SAVES/{name}.{ext}") for ext in ("inv", "tim", "sav"))
            self.assertTrue(save in saves.get(name, set()),
                            f"{what}: saved game {name} is no save of the run: {save}")
        last = None
        for i in range(moment, 0, -1):
            changed = [p for p in moments[i] if p.endswith(".sav")
                       and moments[i].get(p) != moments[i - 1].get(p)]
            if changed:
                last = changed[0][len("SAVES/"):-len(".sav")]
                break
        typed = b"vault\n\n" + (f"load {last}\n".encode() if last else b"")
        done = lib.play(work, typed)
        output = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, f"{what}: {output[-2000:]!r}")
        after = env.state_files(folder, temporaries=True)
        self.assertEqual({p: c for p, c in after.items() if p.startswith("SAVES/")},
                         {p: c for p, c in files.items() if p.startswith("SAVES/")},
                         f"{what}: the next start left SAVES otherwise")
        self.assertEqual([p for p in after if env.is_temporary(p)], [], what)
        if last is not None:
            self.assertNotIn(b"not found or corrupt", output, what)
            self.assertNotIn(b"file corrupted", output, what)
            # Entering the loaded room may give an item or start a timer after them.
            self.assertTrue(after["inv.qun"].startswith(files[f"SAVES/{last}.inv"]), what)
            self.assertTrue(after["tim.qun"].startswith(files[f"SAVES/{last}.tim"]), what)
        committed = any(env.mark_renames(raw.get(f + "tmpmark"), f) is not None
                        for f in ("", "SAVES/"))
        return moment, committed, last is not None

    def test_random_kills_leave_whole_states(self):
        typed = typed_input(CYCLE, CYCLES)
        moments = self.reference_moments(typed, "reference")
        saves = self.whole_saves(CYCLE * CYCLES, "stepwise")
        index = {}
        for i, files in enumerate(moments):
            index.setdefault(key(files), i)
        # How long a run takes, to spread the kills over it.
        durations = []
        for attempt in range(3):
            timing = os.path.join(self.root, f"timing{attempt}")
            os.mkdir(timing)
            env.copy_game(timing)
            start = time.monotonic()
            lib.play(timing, typed)
            durations.append(time.monotonic() - start)
        duration = min(durations)

        seed = random.randrange(1 << 30)
        rng = random.Random(seed)
        reached = []
        pending = loads = finished = 0
        for kill in range(KILLS):
            work = os.path.join(self.root, f"kill{kill}")
            os.mkdir(work)
            folder = env.copy_game(work)
            process = subprocess.Popen([lib.KORQUN], cwd=work, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            process.stdin.write(typed)
            process.stdin.close()
            time.sleep(rng.uniform(0, duration))
            finished += process.poll() is not None
            process.send_signal(signal.SIGKILL)
            process.wait()
            moment, unsettled, loaded = self.check_after_kill(
                work, folder, moments, index, saves, f"seed {seed}, kill {kill}")
            reached.append(moment)
            pending += unsettled
            loads += loaded
            shutil.rmtree(work)
        print(f"\n[ kill ] {KILLS} random kills (seed {seed}), moments reached: "
              f"{len(set(reached))} of {len(moments)}, latest {max(reached)}, "
              f"with a committed group install to finish: {pending}, "
              f"runs that ended before their kill: {finished}, "
              f"saved games loaded after a kill: {loads}", file=sys.stderr)

    def test_kills_placed_at_each_step(self):
        strace = shutil.which("strace")
        lib.require(strace, "strace is not installed")
        typed = typed_input(PLACED)
        moments = self.reference_moments(typed, "placed-reference")
        saves = self.whole_saves(PLACED, "placed-stepwise")
        index = {}
        for i, files in enumerate(moments):
            index.setdefault(key(files), i)
        # Where the run writes, syncs, renames and removes its files: each
        # call's name and its ordinal among the calls of that name.
        work = os.path.join(self.root, "placed-trace")
        os.mkdir(work)
        env.copy_game(work)
        typed_file = os.path.join(self.root, "placed-input")
        with open(typed_file, "wb") as f:
            f.write(typed)
        trace = os.path.join(self.root, "placed-trace.txt")
        # The leak checker refuses to run under a tracer.
        traced = lib.with_asan_options(os.environ, "detect_leaks=0")
        with open(typed_file, "rb") as stdin:
            subprocess.run([strace, "-f", "-y", "-o", trace, "-e", "trace=" + TRACED, lib.KORQUN],
                           cwd=work, stdin=stdin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True, timeout=300, env=traced)
        counts = {}
        points = []
        with open(trace, encoding="latin-1") as f:
            for line in f:
                call = re.match(r"\d+\s+(\w+)\(", line)
                if call is None:
                    continue
                counts[call[1]] = counts.get(call[1], 0) + 1
                if WRITTEN.search(line) and (call[1] != "openat" or "O_WRONLY" in line):
                    points.append((call[1], counts[call[1]], line.split(") =")[0][:120]))
        self.assertGreater(len(points), 50)
        pending = loads = 0
        reached = set()
        for number, (name, ordinal, what) in enumerate(points):
            work = os.path.join(self.root, f"placed{number}")
            os.mkdir(work)
            folder = env.copy_game(work)
            with open(typed_file, "rb") as stdin:
                killed = subprocess.run(
                    [strace, "-f", "-o", os.devnull, "-e", "trace=" + name,
                     "-e", f"inject={name}:signal=SIGKILL:when={ordinal}", lib.KORQUN],
                    cwd=work, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                    timeout=300, env=traced)
            self.assertIn(killed.returncode, (-signal.SIGKILL, 128 + signal.SIGKILL),
                          f"no kill before {what}")
            moment, unsettled, loaded = self.check_after_kill(
                work, folder, moments, index, saves, f"killed before {name} #{ordinal}: {what}")
            reached.add(moment)
            pending += unsettled
            loads += loaded
            shutil.rmtree(work)
        print(f"\n[ kill ] {len(points)} kills placed before each write, sync, rename and "
              f"removal of a written file; moments reached: {len(reached)} of {len(moments)}, "
              f"with a committed group install to finish: {pending}, "
              f"saved games loaded after a kill: {loads}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
