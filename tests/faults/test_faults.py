"""File faults met by the real program: a read-only game folder, a SAVES
folder that is missing, read-only or full, a full game folder, state files
deleted behind the interpreter's back between two commands, room files that
vanish or become unreadable. Each run ends with the message defined for it,
exit status 1 after a fatal message (with one line on standard error naming
the file and the system's reason) and 0 otherwise, and nothing else in the
scratch folder changed. The faults
are made without privileges (CI runs as root, which ignores permissions): a
preload library refuses writes under a folder or reads of a file, and files
are deleted or replaced between commands while the interpreter waits at its
prompt."""
import os
import shutil
import sys
import tempfile
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "reliability")]
import korqun_env as env  # noqa: E402
import korqun_testlib as lib  # noqa: E402

PROMPT = b"Tester> "
FATAL = b" file corrupted or not found.\nPress any key to exit...\n"
START = ["vault", ""]


def remove(rel):
    def act(folder):
        os.remove(os.path.join(folder, rel))
    act.__name__ = f"remove {rel}"
    return act


def replace_by_folder(rel):
    def act(folder):
        os.remove(os.path.join(folder, rel))
        os.mkdir(os.path.join(folder, rel))
    act.__name__ = f"{rel} becomes a folder"
    return act


def touch_flag(folder):
    open(os.path.join(os.path.dirname(folder), "fault-on"), "w").close()


# name, preparation, preload (mode, path in the game folder, switched by a
# flag file), steps (typed lines, or actions made while the prompt waits),
# texts the output holds in this order, the state files afterwards (None:
# absent), changes expected elsewhere in the tree (path: content, None: gone).
CASES = [
    ("read-only game folder", None, ("readonly", "", False), START,
     [b"Game recognized. Loading...\nINT.QUN" + FATAL], {"inv.qun": env.STALE_INVENTORY,
                                                        "tim.qun": env.STALE_TIMERS}, {}),
    ("full game folder", None, ("full", "", False), START,
     [b"The Hall", b"hall.RM" + FATAL], {"inv.qun": b"", "tim.qun": b""}, {}),
    ("read-only SAVES folder", None, ("readonly", "SAVES", False),
     START + ["take key", "save new", "save old", "inv"],
     [b"Game not saved: ./vault/SAVES/NEW.inv: writing is not allowed.\n\n",
      b"Game not saved: ./vault/SAVES/OLD.inv: writing is not allowed.\n\n",
      b"You are carrying: torch, key.\n"], {"inv.qun": b"torch\r\nkey\r\n",
                                           "tim.qun": b"05 draft\r\n"}, {}),
    ("full SAVES folder", None, ("full", "SAVES", False), START + ["take key", "save old", "inv"],
     [b"Game not saved: ./vault/SAVES/OLD.inv: the disk is full.\n\n",
      b"You are carrying: torch, key.\n"], {"inv.qun": b"torch\r\nkey\r\n",
                                           "tim.qun": b"05 draft\r\n"}, {}),
    ("missing SAVES folder", "no-saves", None, START + ["save old", "load old", "inv"],
     [b"Game not saved: the game folder has no SAVES folder.\n\n",
      b"Savegame not found or corrupt.\n\n", b"You are carrying: torch.\n"],
     {"inv.qun": b"torch\r\n", "tim.qun": b"05 draft\r\n"}, {}),
    ("a commit mark that cannot be removed", None, ("stuck", "SAVES/tmpmark", False),
     START + ["take key", "save a", "take coin", "save b", "load a", "inv"],
     [b"Game saved as A.\n",
      b"Game not saved: ./vault/SAVES/tmpmark: the file could not be removed.\n",
      b"You are carrying: torch, key.\n"],
     {"inv.qun": b"torch\r\nkey\r\n", "tim.qun": b"05 draft\r\n"},
     {"SAVES/A.inv": b"torch\r\nkey\r\n", "SAVES/A.tim": b"05 draft\r\n",
      "SAVES/A.sav": b" 0\r\nhall\r\n 2 \r\n", "SAVES/tmpmark": b""}),
    ("inventory deleted before an item test", None, None,
     START + [remove("inv.qun"), "take key"], [b"> take key\nhall.RM" + FATAL],
     {"inv.qun": None, "tim.qun": b"05 draft\r\n"}, {}),
    ("inventory deleted before INV", None, None, START + [remove("inv.qun"), "inv"],
     [b"> inv\nINV.QUN" + FATAL], {"inv.qun": None, "tim.qun": b"05 draft\r\n"}, {}),
    ("inventory deleted before SAVE", None, None,
     START + [remove("inv.qun"), "save old", "wave"],
     [b"Game not saved: ./vault/inv.qun: not found.\n\n", b"You wave.\n"],
     {"inv.qun": None, "tim.qun": b"05 draft\r\n"}, {}),
    ("timer file deleted before a turn", None, None, START + [remove("tim.qun"), "look"],
     [b"> look\nhall.RM" + FATAL], {"inv.qun": b"torch\r\n", "tim.qun": None}, {}),
    ("timer file deleted before DISTIMER", None, None,
     START + ["arm", remove("tim.qun"), "disarm"], [b"> disarm\nhall.RM" + FATAL],
     {"inv.qun": b"torch\r\n", "tim.qun": None}, {}),
    ("next room's file deleted", None, None, START + [remove("rooms/cellar.rm"), "east"],
     [b"> east\ncellar.RM" + FATAL], {"inv.qun": b"torch\r\n", "tim.qun": b""},
     {"rooms/cellar.rm": None}),
    ("next room's file replaced by a folder", None, None,
     START + [replace_by_folder("rooms/cellar.rm"), "east"], [b"> east\ncellar.RM" + FATAL],
     {"inv.qun": b"torch\r\n", "tim.qun": b""}, {"rooms/cellar.rm": None,
                                                  "rooms/cellar.rm/": None}),
    ("current room's file unreadable", None, ("unreadable", "rooms/hall.rm", True),
     START + ["take coin", touch_flag, "take key"], [b"Coin taken.\n", b"> take key\nhall.RM" + FATAL],
     {"inv.qun": b"torch\r\ncoin\r\n", "tim.qun": b"05 draft\r\n"}, {}),
    ("global action file deleted", None, None, START + [remove("act.qun"), "wave"],
     [b"> wave\nACT.QUN" + FATAL], {"inv.qun": b"torch\r\n", "tim.qun": b"05 draft\r\n"},
     {"act.qun": None}),
    ("saved game's state file deleted", None, None,
     START + [remove("SAVES/OLD.sav"), "take key", "load old", "inv"],
     [b"Savegame not found or corrupt.\n\n", b"You are carrying: torch, key.\n"],
     {"inv.qun": b"torch\r\nkey\r\n", "tim.qun": b"05 draft\r\n"}, {"SAVES/OLD.sav": None}),
]


# The line on standard error after a fatal end, where a case pins it down.
REASONS = {
    "read-only game folder": r"^korqun: vault/inv\.qun: Read-only file system\n$",
    "full game folder": r"^korqun: vault/\S+: No space left on device\n$",
    "next room's file deleted": r"^korqun: vault/rooms/\S+\.rm: No such file or directory\n$",
    "next room's file replaced by a folder": r"^korqun: vault/rooms/\S+\.rm: Is a directory\n$",
}


# The names of the interpreter's own files: the temporaries and the commit
# marks of the state files and of the saved games.
OWN_NAMES = ["tmpinv", "tmptim", "tmpmark", "SAVES/tmpinv", "SAVES/tmptim", "SAVES/tmpsav",
             "SAVES/tmpmark"]
# Every use of them: RMITEM, DISTIMER, SAVE, LOAD, and UNDO of the LOAD.
OWN_USES = ["take key", "drop key", "arm", "disarm", "save a", "take coin", "load a", "undo",
            "save a", "inv"]
OWN_USED = [b"Dropped.\n", b"Disarmed.\n", b"Game saved as A.\n", b"Coin taken.\n",
            b"Previous turn undone.\n", b"Game saved as A.\n", b"You are carrying: torch, coin.\n"]


def put_in_the_way(kind, folder, rel):
    """Puts an entry of this kind where the interpreter's own file rel goes."""
    path = os.path.join(folder, rel)
    outside = os.path.join(os.path.dirname(folder), "outside")
    if kind == "FIFO":
        os.mkfifo(path)
    elif kind == "empty folder":
        os.mkdir(path)
    elif kind == "link to a file outside":
        os.symlink(os.path.join(outside, "precious"), path)
    elif kind == "link to a folder outside":
        os.symlink(outside, path)
    else:  # a folder holding a file
        os.mkdir(path)
        with open(os.path.join(path, "kept"), "wb") as f:
            f.write(b"kept")


class FaultTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shim_dir = tempfile.mkdtemp(prefix="korqun-shim-")
        cls.shim = lib.build_preload(cls.shim_dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.shim_dir, True)

    def test_each_fault_ends_as_defined_and_touches_nothing_else(self):
        for name, prepare, preload, steps, texts, state, changes in CASES:
            with self.subTest(name):
                if preload is not None:
                    lib.require(self.shim, "no C compiler for the preload library")
                root = env.scratch_root()
                self.addCleanup(shutil.rmtree, root, True)
                folder = env.copy_game(root)
                if prepare == "no-saves":
                    shutil.rmtree(os.path.join(folder, "SAVES"))
                environment = None
                if preload is not None:
                    mode, rel, switched = preload
                    extra = {"KORQUN_REFUSE_WHEN": os.path.join(root, "fault-on")} if switched else {}
                    environment = env.shim_env(self.shim, mode, os.path.join(folder, rel), **extra)
                before = env.tree(folder)
                status, output, errors = self.play(folder, steps, environment)
                fatal = texts[-1].endswith(FATAL)
                self.assertEqual(status, 1 if fatal else 0, output.decode("latin-1"))
                if fatal:
                    self.assertRegex(errors.decode("latin-1"), REASONS.get(name, r"^korqun: vault/\S+: [^\n]+\n$"))
                else:
                    self.assertEqual(errors, b"")
                at = 0
                for text in texts:
                    found = output.find(text, at)
                    self.assertNotEqual(found, -1, f"{text!r} missing from:\n" +
                                        output.decode("latin-1"))
                    at = found + len(text)
                if texts[-1].endswith(FATAL):
                    self.assertTrue(output.endswith(FATAL), output.decode("latin-1"))

                after = env.tree(folder)
                expected = dict(before)
                for rel, content in list(state.items()) + list(changes.items()):
                    if content is None or rel.endswith("/"):
                        expected.pop(rel, None)
                    if content is not None or rel.endswith("/"):
                        expected[rel] = content
                self.assertEqual(after, expected)

    def play(self, folder, steps, environment=None):
        """Plays the steps (typed lines, or actions made while the prompt
        waits) in the game folder; returns (exit status, output, errors)."""
        session = lib.Session(os.path.dirname(folder), env=environment)
        for step in steps:
            if callable(step):
                session.wait_for(PROMPT, timeout=30)
                step(folder)
            else:
                session.type(step)
        status = session.finish(timeout=30)
        return status, session.output, session.errors

    def test_entries_in_the_way_of_the_interpreters_own_files(self):
        """A FIFO, an empty folder or a link where a temporary or a commit
        mark goes, there before the game starts or made while it is played, is
        taken away and play goes on; a folder that holds something stays and
        is named."""
        kinds = ["FIFO", "empty folder", "link to a file outside", "link to a folder outside",
                 "folder holding a file"]
        for kind in kinds:
            for rel in OWN_NAMES:
                for early in (True, False):
                    with self.subTest(kind=kind, entry=rel, at_start=early):
                        root = env.scratch_root()
                        self.addCleanup(shutil.rmtree, root, True)
                        folder = env.copy_game(root)
                        outside = os.path.join(root, "outside")
                        os.mkdir(outside)
                        with open(os.path.join(outside, "precious"), "wb") as f:
                            f.write(b"precious")
                        def put(folder, kind=kind, rel=rel):
                            put_in_the_way(kind, folder, rel)
                        if early:
                            put(folder)
                        held = kind == "folder holding a file"
                        uses, used, fatal = OWN_USES, OWN_USED, None
                        if held:
                            uses, used, fatal = self.named(rel)
                        steps = START + ([] if early else [put]) + uses
                        status, output, errors = self.play(folder, steps)
                        shown = output.decode("latin-1")
                        self.assertEqual(status, 1 if fatal else 0, shown)
                        self.assertNotIn(b"may not hold", output)
                        at = 0
                        for text in used:
                            found = output.find(text, at)
                            self.assertNotEqual(found, -1, f"{text!r} missing from:\n{shown}")
                            at = found + len(text)
                        self.assertEqual(errors.decode("latin-1"), fatal or "")
                        self.assertEqual(env.tree(outside), {"precious": b"precious"})
                        path = os.path.join(folder, rel)
                        if held:
                            self.assertEqual(env.tree(path), {"kept": b"kept"})
                        else:
                            self.assertFalse(os.path.lexists(path), "still there")
                        left = [p for p in env.tree(folder) if env.is_temporary(p)
                                and not p.startswith(rel)]
                        self.assertEqual(left, [])

    @staticmethod
    def named(rel):
        """What uses the interpreter's own file rel while a folder holding a
        file has its name, what the output then holds, and for a fatal end the
        line on standard error."""
        if rel.startswith("SAVES/"):
            return (["save a", "inv"],
                    [b"Game not saved: ./vault/" + rel.encode() + b": a folder is in the way.\n",
                     b"You are carrying: torch.\n"], None)
        if rel == "tmpmark":
            return (["load old", "inv"],
                    [b"Savegame not found or corrupt.\n", b"You are carrying: torch.\n"], None)
        use, label = (["take key", "drop key"], b"hall.RM") if rel == "tmpinv" else \
            (["arm", "disarm"], b"tim.qun")
        return use, [label + FATAL], f"korqun: vault/{rel}: Directory not empty\n"


if __name__ == "__main__":
    unittest.main()
