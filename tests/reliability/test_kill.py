"""SIGKILL at random moments of a game that changes items, timers and saved
games and takes turns back with UNDO: after every kill the inventory file,
the timer file and every saved game hold exactly the content of one moment
of the same run without a kill (each file its old content or its new one,
none missing or cut), and a new run loads the last saved game that was
complete."""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korqun_env as env  # noqa: E402

KILLS = 60 if env.SANITIZE else 200
CYCLE = ["take key", "take coin", "arm", "save a", "drop key", "alarm", "disarm", "undo", "east",
         "take gem", "arm", "save b", "west", "drop coin", "", "save old", "load a", "undo", "inv",
         "score", "take coin", "load b", "west", "undo"]
CYCLES = 25


def typed_input():
    return ("\n".join(["vault", ""] + CYCLE * CYCLES) + "\n").encode()


def key(files):
    return tuple(sorted(files.items()))


class KillTest(unittest.TestCase):
    def setUp(self):
        self.root = env.scratch_root()
        self.addCleanup(shutil.rmtree, self.root, True)

    def reference_moments(self, typed):
        """Every state the files pass through in a run without kills."""
        shim = env.build_shim(self.root)
        if shim is None:
            self.skipTest("no C compiler for the preload library")
        work = os.path.join(self.root, "reference")
        os.mkdir(work)
        folder = env.copy_game(work)
        record = os.path.join(self.root, "record")
        os.mkdir(record)
        moments = [env.state_files(folder)]
        status, output = env.run(work, typed, env.shim_env(shim, "record", folder,
                                                           KORQUN_RECORD_DIR=record))
        self.assertEqual(status, 0, output[-2000:])
        moments += env.read_snapshots(record)
        self.assertEqual(env.state_files(folder), moments[-1])
        return moments

    def test_kills_leave_every_file_whole_and_the_last_save_loadable(self):
        typed = typed_input()
        moments = self.reference_moments(typed)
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
            env.run(timing, typed)
            durations.append(time.monotonic() - start)
        duration = min(durations)

        seed = random.randrange(1 << 30)
        rng = random.Random(seed)
        reached = []
        loads = 0
        finished = 0
        for kill in range(KILLS):
            work = os.path.join(self.root, f"kill{kill}")
            os.mkdir(work)
            folder = env.copy_game(work)
            process = subprocess.Popen([env.BINARY], cwd=work, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            process.stdin.write(typed)
            process.stdin.close()
            time.sleep(rng.uniform(0, duration))
            finished += process.poll() is not None
            process.send_signal(signal.SIGKILL)
            process.wait()
            files = env.state_files(folder)
            moment = index.get(key(files))
            self.assertIsNotNone(
                moment, f"seed {seed}, kill {kill}: the files match no moment of the run: "
                f"{ {k: v[:80] for k, v in files.items()} }")
            reached.append(moment)

            # The saved game written last before that moment loads, and gives
            # back its inventory and timers.
            last = None
            for i in range(moment, 0, -1):
                changed = [p for p in moments[i] if p.endswith(".sav")
                           and moments[i].get(p) != moments[i - 1].get(p)]
                if changed:
                    last = changed[0][len("SAVES/"):-len(".sav")]
                    break
            if last is not None:
                status, output = env.run(work, f"vault\n\nload {last}\n".encode())
                loads += 1
                self.assertEqual(status, 0)
                self.assertNotIn(b"not found or corrupt", output, f"seed {seed}, kill {kill}")
                self.assertNotIn(b"file corrupted", output, f"seed {seed}, kill {kill}")
                after = env.state_files(folder)
                self.assertEqual(after["inv.qun"], files[f"SAVES/{last}.inv"])
                self.assertEqual(after["tim.qun"], files[f"SAVES/{last}.tim"])
            shutil.rmtree(work)
        print(f"\n[ kill ] {KILLS} kills (seed {seed}), moments reached: "
              f"{len(set(reached))} of {len(moments)}, latest {max(reached)}, "
              f"runs that ended before their kill: {finished}, saved games loaded after a kill: {loads}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
