"""Hostile and malformed input through the plain back end: huge and empty
lines, NUL, Ctrl-Z and lone CR bytes, binary files in place of each game
file, control sequences in every text that reaches the screen, saved-game
names and room names that try to leave their folders, and very long room
chains, timer files and inventories. Every run must end (with a timeout),
with a defined message or behaviour and exit status 0, or 1 after a fatal
message with one line on standard error; its output and that line hold no
ESC byte and no other control byte than LF and tab; and nothing changes in
the scratch folder but the game's state files and saved games."""
import fcntl
import io
import os
import pty
import random
import shutil
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "reliability")]
import korqun_env as env  # noqa: E402
import korqun_testlib as lib  # noqa: E402
from korqun_testlib import crlf  # noqa: E402

ESC = b"\x1b"
# ESC, OSC, C1 (raw and UTF-8), BS, DEL: none of it may act on a terminal.
NASTY = b"\x1b[2J\x1b]0;owned\x07\x9b31m\xc2\x9b1m\x08\x7f\x01"


def binary(seed, size=3000):
    return random.Random(seed).randbytes(size)


def replace_file(rel, content):
    def prepare(folder):
        lib.write_game(folder, {rel: content})
    return prepare


def evil_game(folder):
    """Control sequences in the title, room title, description, SAY, ITEM
    messages, item names and the player's name."""
    lib.write_game(folder, {
        "int.qun": [b"[KORQUN]", b"Ti" + NASTY + b"tle", b"hall", b"Pl" + NASTY + b"ayer", b"10"],
        "rooms/hall.rm": [
            b"[KORQUN ROOM]", b"Ro" + NASTY + b"om", b"&DESC", b"De" + NASTY + b"sc",
            b"%G to" + NASTY + b"rch", b"%H", b"[ACTION]",
            b"@SAY", b"SAY Sa" + NASTY + b"y", b"END",
            b"@ITEM", b"ITEM ge" + NASTY + b"m", b"Gi" + NASTY + b"ven", b"Ha" + NASTY + b"ve",
            b"END", b"@WIN", b"WIN", b"END"],
        "act.qun": [b"[ACTION]"]})


def room_chain(count):
    def prepare(folder):
        files = {}
        for i in range(count):
            body = [b"[KORQUN ROOM]", b"Room %d" % i, b"&DESC"]
            body += [b"%P r" + str(i + 1).encode()] if i + 1 < count else [b"The end.", b"%H"]
            files[f"rooms/r{i}.rm"] = body
        files["int.qun"] = [b"[KORQUN]", b"Chain", b"r0", b"Tester", b"0"]
        lib.write_game(folder, files)
    return prepare


def crafted_save(name, inventory, timers, state):
    def prepare(folder):
        lib.write_game(folder, {f"SAVES/{name}.inv": inventory, f"SAVES/{name}.tim": timers,
                                f"SAVES/{name}.sav": state})
    return prepare


def escape_room(folder):
    """A room file reachable only through "..", and ways to name it."""
    lib.write_game(folder, {
        "outside.rm": [b"[KORQUN ROOM]", b"Outside", b"&DESC", b"Escaped!", b"%H"],
        "rooms/hall.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", b"A hall.", b"%H", b"[ACTION]",
                          b"@OUT", b"GOTO ../outside", b"END", b"@PASS", b"GOTO pass", b"END"],
        "rooms/pass.rm": [b"[KORQUN ROOM]", b"Pass", b"&DESC", b"%P ../outside"]})
    crafted_save("DOTS", b"", b"", crlf(b" 1", b"../outside", b" 3 "))(folder)


def elsewhere(folder):
    """A folder beside the scratch work folder, outside the game folder."""
    path = os.path.join(os.path.dirname(os.path.dirname(folder)), "elsewhere")
    lib.write_game(path, {"precious": b"precious\r\n"})
    return path


def saves_link(folder):
    """SAVES is a link to a folder outside the game folder."""
    outside = elsewhere(folder)
    shutil.copytree(os.path.join(folder, "SAVES"), outside, dirs_exist_ok=True)
    shutil.rmtree(os.path.join(folder, "SAVES"))
    os.symlink(outside, os.path.join(folder, "SAVES"))


def linked_state_files(folder):
    """inv.qun is a second name of a file outside the game folder, tim.qun a
    symbolic link to one."""
    outside = elsewhere(folder)
    lib.write_game(outside, {"timers": b""})
    os.link(os.path.join(outside, "precious"), os.path.join(folder, "inv.qun"))
    os.symlink(os.path.join(outside, "timers"), os.path.join(folder, "tim.qun"))


def hand_edited_timer(folder):
    """A saved game whose timer line has a one-digit step, and a block that
    a timer with an empty name would run."""
    with open(os.path.join(folder, "rooms", "hall.rm"), "ab") as f:
        f.write(crlf(b"&", b"SAY An empty name fired.", b"END"))
    crafted_save("HAND", b"", b"8 bell\r\n", crlf(b" 0", b"hall", b" 5 "))(folder)


BIG = 100_000
MANY_ITEMS = 10_000
LONG_LINE = 1 << 20
START = b"vault\n\n"

# name, preparation of the game folder (or None), typed input, texts that the
# output must hold in this order, and optionally texts it must not hold.
CASES = [
    ("1 MB command line", None, START + b"x" * LONG_LINE + b"\ninv\n",
     [b"I don`t know what `" + b"x" * 32767 + b"` means.", b"You are carrying: torch."]),
    ("1 MB folder name", None, b"y" * LONG_LINE + b"\n\n", [b"Game not found"]),
    ("empty lines everywhere", None, b"\n\n\n\n", [b"Game not found"]),
    ("empty command lines", None, START + b"\n" * 1000 + b"inv\n", [b"You are carrying: torch."]),
    ("NUL, Ctrl-Z and DEL typed", None, START + b"ta\0ke\x1a k\x7fey\ninv\n",
     [b"I don`t know what `ta^@ke^Z k^?ey` means."]),
    ("lone CR typed", None, START + b"take key\rinv\ninv\n",
     [b"I don`t know what `take key^Minv` means.", b"You are carrying: torch."]),
    ("CR LF typed", None, START + b"take key\r\ninv\r\n", [b"You are carrying: torch, key."]),
    ("control sequences typed", None, START + b"\x1b[2J\x9b\x07hello\n",
     [b"I don`t know what `^[[2J\x9b^Ghello` means."]),
    ("binary descriptor", replace_file("int.qun", binary(1)), START, [b"Game not recognized"]),
    ("descriptor header then binary", replace_file("int.qun", b"[KORQUN]\r\n" + binary(2)),
     START + b"\n" * 5, []),
    ("binary room file", replace_file("rooms/hall.rm", binary(3)), START,
     [b"Room `hall` not recognized as a KorQUN room. Quitting..."]),
    ("room header then binary",
     replace_file("rooms/hall.rm", b"[KORQUN ROOM]\r\n" + binary(4)), START + b"look\ninv\n", []),
    ("binary global action file", replace_file("act.qun", binary(5)), START + b"dance\n",
     [b"I don`t know what `dance` means."]),
    ("binary inventory and timer files",
     lambda folder: lib.write_game(folder, {"inv.qun": binary(6), "tim.qun": binary(7)}),
     START + b"inv\n", [b"You are carrying: torch."]),
    ("binary saved game", crafted_save("JUNK", binary(8), binary(9), binary(10)),
     START + b"load junk\ninv\n", []),
    ("binary saved state file", crafted_save("JUNK", b"", b"", binary(11)),
     START + b"load junk\ninv\n", [b"Savegame not found or corrupt.\n\n", b"You are carrying: torch."]),
    ("control sequences in every game text", evil_game,
     START + b"say\nitem\nitem\ninv\nwin\nn\n",
     [b"`Ti^[[2J^[]0;owned^G", b"Ro^[[2J", b"De^[[2J", b"Pl^[[2J", b"Sa^[[2J", b"Gi^[[2J",
      b"Ha^[[2J", b"You are carrying: to^[[2J", b"ge^[[2J", b"You have won the game in"]),
    ("control sequences in the folder name",
     lambda folder: os.rename(folder, os.path.join(os.path.dirname(folder), "va\x1b[31mult")),
     b"va\x1b[31mult\n\ninv\n", [b"What game should I load? (`quit` to exit) va^[[31mult\n",
                                 b"You are carrying: torch."]),
    ("saved-game names that try to leave SAVES", None,
     START + b"save ../x\nsave a/b\nsave a\\b\nsave c:d\nsave ..\nsave a b\nsave \xe9t\xe9\n"
     b"load ../x\nload ..\nload a b\nload \xe9t\xe9\n",
     [b"Game not saved: a savegame name may not hold", b"Game saved as ...\n",
      b"Game saved as A B.\n", b"Game saved as \xe9T\xe9.\n", b"Savegame not found or corrupt."]),
    ("room names with ../", escape_room, START + b"out\n", [b"../outside.RM file corrupted"]),
    ("control sequences in a missing room's name",
     lambda folder: lib.write_game(folder, {"rooms/hall.rm": [
         b"[KORQUN ROOM]", b"Hall", b"&DESC", b"%H", b"[ACTION]", b"@OUT", b"GOTO ro" + NASTY + b"om",
         b"END"]}),
     START + b"out\n\n", [b"ro^[[2J^[]0;owned^G", b"korqun: vault/rooms/ro^[[2J"]),
    ("%P to a room named with ../", escape_room, START + b"pass\n\n",
     [b"../outside.RM file corrupted"]),
    ("saved game naming a room with ../", escape_room, START + b"load dots\ninv\n",
     [b"Savegame not found or corrupt.\n\n", b"You are carrying: ."]),
    ("SAVES a link out of the game folder", saves_link,
     START + b"save new\nsave old\nload old\ninv\n",
     [b"Game not saved: ./vault/SAVES/NEW.inv: a symbolic link leads there, and saved games are "
      b"written only inside the game folder.\n", b"Game not saved: ./vault/SAVES/OLD.inv",
      b"Savegame not found or corrupt.\n", b"You are carrying: torch."]),
    ("state files that are links out of the game folder", linked_state_files,
     START + b"take key\narm\ndrop key\ninv\nsave s\n",
     [b"You take the key.", b"Armed.", b"Dropped.", b"You are carrying: torch.",
      b"Game saved as S."]),
    ("a timer line with a one-digit step", hand_edited_timer,
     START + b"load hand\nwave\nwave\nwave\ninv\n",
     [b"You wave.", b"You wave.", b"The bell rings.", b"You wave."], [b"An empty name fired."]),
    ("a chain of 100,000 rooms joined by %P", room_chain(BIG), b"vault\n" + b"\n" * (BIG + 1),
     [b"Room 99999", b"The end."]),
    ("a timer file of 100,000 lines",
     crafted_save("BIG", b"", b"".join(b"%d t%d\r\n" % (200 + i % 50, i) for i in range(BIG)),
                  crlf(b" 0", b"hall", b" 5 ")),
     START + b"load big\narm\ndisarm\nwave\n", [b"Armed.", b"Disarmed.", b"You wave."]),
    ("10,000 items",
     crafted_save("MANY", b"".join(b"item%d\r\n" % i for i in range(MANY_ITEMS)), b"",
                  crlf(b" 0", b"hall", b" 5 ")),
     START + b"load many\ntake key\ndrop key\ntake key\ninv\n",
     [b"You take the key.", b"Dropped.", b"item9999, torch, key."]),
]


# One line of 200 MB in each kind of file the interpreter reads, and typed:
# the interpreter keeps its first 32,767 bytes and its memory stays small.
HUGE = 200 * 1024 * 1024
MOST = 32767
PEAK_KIB = 16 * 1024


def write_huge(path, head, tail, fill=b"x"):
    """head, HUGE bytes of fill, tail, written without holding them at once."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    block = fill * (1 << 20)
    with open(path, "wb") as f:
        f.write(head)
        for _ in range(HUGE // len(block)):
            f.write(block)
        f.write(tail)


def huge_in(rel, head, tail):
    def prepare(folder, typed_file):
        write_huge(os.path.join(folder, rel), head, tail)
    return prepare


def huge_typed(folder, typed_file):
    write_huge(typed_file, START, b"\ninv\n")


def huge_saved(ext, head=b"", tail=b"\r\n"):
    def prepare(folder, typed_file):
        crafted_save("HUGE", b"", b"", crlf(b" 0", b"hall", b" 5 "))(folder)
        write_huge(os.path.join(folder, "SAVES", "HUGE." + ext), head, tail)
    return prepare


def many_items(count):
    """A saved inventory of `count` short items (11 bytes each)."""
    def prepare(folder, typed_file):
        crafted_save("MANY", b"", b"", crlf(b" 0", b"hall", b" 5 "))(folder)
        with open(os.path.join(folder, "SAVES", "MANY.inv"), "wb") as f:
            for start in range(0, count, 100_000):
                f.write(b"".join(b"item%07d\r\n" % i
                                 for i in range(start, min(count, start + 100_000))))
    return prepare


X = b"x" * MOST
LONG_LINES = [
    ("typed", huge_typed, None,
     [b"I don`t know what `" + X + b"` means.", b"You are carrying: torch."]),
    ("descriptor", huge_in("int.qun", b"[KORQUN]\r\n", b"\r\nhall\r\nTester\r\n100\r\n"), START,
     [b"`" + X + b"` loaded successfully."]),
    ("room file", huge_in("rooms/hall.rm", b"[KORQUN ROOM]\r\nThe Hall\r\n&DESC\r\n",
                          b"\r\n%H\r\n[ACTION]\r\n@WAVE\r\nSAY Hello.\r\nEND\r\n"),
     START + b"wave\n", [b"\n" + X + b"\n", b"Hello."]),
    ("global action file", huge_in("act.qun", b"[ACTION]\r\n@WAVE\r\nSAY ", b"\r\nEND\r\n"),
     START + b"wave\n", [b"\n" + X[4:] + b"\n"]),
    ("saved inventory", huge_saved("inv"), START + b"load huge\ninv\n",
     [b"You are carrying: " + X + b", torch."]),
    ("saved timers", huge_saved("tim", b"06 "), START + b"load huge\nwave\ninv\n",
     [b"You wave.", b"You are carrying: torch."]),
    ("saved state file", huge_saved("sav", b" 0\r\n"), START + b"load huge\ninv\n",
     [b"Savegame not found or corrupt.", b"You are carrying: torch."]),
    # Not one long line but many: the listing and UNDO hold no more for them.
    ("saved inventory of 4,000,000 items", many_items(4_000_000),
     START + b"load many\ninv\ntake key\nundo\ninv\n",
     [b"You are carrying: item0000000, item0000001,", b"item3999999, torch.",
      b"You take the key.", b"Nothing to undo.", b"item3999999, torch, key."]),
    # The transcript holds no more of the listing than the console does.
    ("saved inventory of 4,000,000 items, with a transcript", many_items(4_000_000),
     START + b"load many\ninv\n", [b"You are carrying: item0000000,", b"item3999999, torch."],
     True),
]


# The messages after which the program ends with exit status 1.
FATAL_ENDS = (b"Game not found\n", b"Game not recognized, quitting...\n",
              b" not recognized as a KorQUN room. Quitting...\n", b" file corrupted or not found.\n")


def harmless(output):
    """The first control byte other than LF and tab, or None."""
    for i, byte in enumerate(output):
        if (byte < 0x20 and byte not in (0x0A, 0x09)) or byte == 0x7F:
            return i
    return None


class PtyRun:
    """A program on a pseudo-terminal whose output is read all the time, so
    that input of any length can be written to it. Each [MORE] the screen
    shows is answered with a key (Right, which does nothing at the end of a
    typed line), so that text of any length goes by."""

    MORE = b"[MORE]"

    def __init__(self, argv, cwd, rows, columns, environment=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve(argv[0], argv, dict(environment or os.environ, TERM="xterm"))
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.shown = bytearray()
        self.lock = threading.Lock()
        self.carried = b""  # the end of the last read, where a marker may begin
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            seen = self.carried + data
            for _ in range(seen.count(self.MORE)):
                self.send(b"\x1b[C")
            self.carried = seen[-(len(self.MORE) - 1):]
            with self.lock:
                self.shown.extend(data)
                if len(self.shown) > 1 << 20:  # what is waited for is near the end
                    del self.shown[:len(self.shown) - (1 << 19)]

    def expect(self, text, timeout=300):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                at = self.shown.find(text)
                if at >= 0:
                    del self.shown[:at + len(text)]
                    return
            time.sleep(0.01)
        raise AssertionError(f"{text!r} not shown; the screen ends {bytes(self.shown[-300:])!r}")

    def forget(self):
        """What was shown so far is not looked at again."""
        with self.lock:
            self.shown.clear()

    def send(self, data):
        while data:
            data = data[os.write(self.fd, data):]

    def paste(self, byte, count):
        block = byte * 65536
        for _ in range(count // len(block)):
            self.send(block)

    def wait(self):
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)


class HostileInputTest(unittest.TestCase):
    def test_hostile_input_ends_in_a_defined_way(self):
        for name, prepare, typed, texts, *absent in CASES:
            with self.subTest(name):
                outer = env.scratch_root()
                self.addCleanup(shutil.rmtree, outer, True)
                work = os.path.join(outer, "work")
                os.mkdir(work)
                folder = env.copy_game(work, stale=False)
                if prepare is not None:
                    prepare(folder)
                game = next(d for d in os.listdir(work) if os.path.isdir(os.path.join(work, d)))
                before = env.tree(outer)
                start = time.monotonic()
                done = lib.play(work, typed, timeout=600 if lib.SANITIZE else 120)
                status, output, errors = done.returncode, done.stdout, done.stderr
                elapsed = time.monotonic() - start
                fatal = any(end in output for end in FATAL_ENDS)
                self.assertEqual(status, 1 if fatal else 0, output[-3000:])
                self.assertEqual(errors.count(b"\n"), 1 if fatal else 0, errors[-3000:])
                self.assertTrue(errors.startswith(b"korqun: ") or not fatal, errors[-3000:])
                output += errors
                bad = harmless(output)
                self.assertIsNone(bad, f"control byte at {bad}: {output[max(0, (bad or 0) - 80):(bad or 0) + 40]!r}")
                at = 0
                for text in texts:
                    found = output.find(text, at)
                    self.assertNotEqual(found, -1, f"{text[:200]!r} missing; output ends:\n"
                                        f"{output[-3000:].decode('latin-1')}")
                    at = found + len(text)
                for text in absent[0] if absent else []:
                    self.assertNotIn(text, output)
                # Only the state files and the saved games may change.
                after = env.tree(outer)
                state = (f"work/{game}/inv.qun", f"work/{game}/tim.qun", f"work/{game}/SAVES/")
                changed = {path for path in set(before) | set(after)
                           if before.get(path, 0) != after.get(path, 0)}
                outside = sorted(p for p in changed if not p.startswith(state))
                self.assertEqual(outside, [], "changed outside the state files and saved games")
                for path in changed:
                    self.assertFalse(os.path.basename(path).startswith("tmp") or path.endswith(".tmp"),
                                     f"temporary left: {path}")
                print(f"[ hostile ] {name}: {elapsed:.2f} s, {len(output)} bytes of output",
                      file=sys.stderr)

    def test_one_long_line_costs_no_more_memory(self):
        """A line of 200 MB in each kind of file, and typed: cut at 32,767
        bytes, with peak memory (GNU time's maximum resident set) under 16 MiB;
        and an inventory of 4,000,000 items, listed and taken back by UNDO, and
        listed with a transcript."""
        gnu_time = "/usr/bin/time"
        lib.require(os.access(gnu_time, os.X_OK), "GNU time is not installed")
        for name, prepare, typed, texts, *with_transcript in LONG_LINES:
            with self.subTest(name):
                outer = env.scratch_root()
                self.addCleanup(shutil.rmtree, outer, True)
                work = os.path.join(outer, "work")
                os.mkdir(work)
                folder = env.copy_game(work, stale=False)
                typed_file = os.path.join(outer, "typed")
                if typed is not None:
                    with open(typed_file, "wb") as f:
                        f.write(typed)
                prepare(folder, typed_file)
                peak = os.path.join(outer, "peak")
                transcript = os.path.join(outer, "transcript")
                arguments = ["--transcript", transcript] if with_transcript else []
                with open(typed_file, "rb") as stdin:
                    done = lib.run([gnu_time, "-f", "%M", "-o", peak, lib.KORQUN, *arguments],
                                   cwd=work, stdin=stdin, timeout=600 if lib.SANITIZE else 120)
                self.assertEqual(done.returncode, 0, done.stderr[-2000:])
                if with_transcript:
                    with open(transcript, "rb") as f:
                        self.assertTrue(f.read() == done.stdout, "the transcript differs")
                at = 0
                for text in texts:
                    found = done.stdout.find(text, at)
                    self.assertNotEqual(found, -1, f"{text[:60]!r}... missing")
                    at = found + len(text)
                self.assertNotIn(b"x" * (MOST + 1), done.stdout)
                with open(peak) as f:
                    kib = int(f.read().split()[-1])
                print(f"[ hostile ] a 200 MB line, {name}: peak {kib} KiB", file=sys.stderr)
                if not lib.SANITIZE:  # the sanitizers' own memory is no measure
                    self.assertLess(kib, PEAK_KIB)
                shutil.rmtree(outer)

    def test_one_long_line_costs_no_more_memory_on_a_terminal(self):
        """The same through the terminal back end, on its full screen and in
        plain lines on a terminal too small for it: a 200 MB typed line (its
        bytes pasted as fast as the terminal takes them), 200 MB lines in the
        game's files, a description of 500 lines as long as a line can be, and
        an inventory of 200,000 items listed."""
        gnu_time = "/usr/bin/time"
        lib.require(os.access(gnu_time, os.X_OK), "GNU time is not installed")
        long_room = crlf(b"[KORQUN ROOM]", b"The Hall", b"&DESC",
                          *[b"word " * 6553 + b"xx"] * 500, b"%H", b"[ACTION]",
                          b"@WAVE", b"SAY Hello.", b"END")
        cases = [
            ("typed", None, b"x", b"", [b"means."]),
            ("global action file",
             huge_in("act.qun", b"[ACTION]\r\n@WAVE\r\nSAY ", b"\r\nEND\r\n"), None, b"wave\r",
             [b"xxxxx"]),
            ("room file of 500 long lines",
             lambda folder, typed_file: lib.write_game(folder, {"rooms/hall.rm": long_room}), None,
             b"wave\r",
             [b"Hello."]),
            # More than the screen keeps for a resize; the terminal shows it all
            # as it goes, so it is not made as long as the inventory above.
            ("saved inventory of 200,000 items", many_items(200_000), None, b"load many\rinv\r",
             [b"item0199999,", b"torch."]),
            # Each a status line drawn anew, and no text.
            ("a block of 300,000 SCORE lines",
             lambda folder, typed_file: lib.write_game(folder, {"rooms/hall.rm": [
                 b"[KORQUN ROOM]", b"The Hall", b"&DESC", b"Bare.", b"%H", b"[ACTION]",
                 b"@WAVE", *[b"SCORE 1"] * 300_000, b"SAY Hello.", b"END"]}),
             None, b"wave\r", [b"Hello."]),
        ]
        for rows in (25, 4):
            for name, prepare, pasted, commands, texts in cases:
                with self.subTest(f"{name}, {rows} rows"):
                    outer = env.scratch_root()
                    self.addCleanup(shutil.rmtree, outer, True)
                    work = os.path.join(outer, "work")
                    os.mkdir(work)
                    folder = env.copy_game(work, stale=False)
                    if prepare is not None:
                        prepare(folder, None)
                    peak = os.path.join(outer, "peak")
                    terminal = PtyRun([gnu_time, "-f", "%M", "-o", peak, lib.KORQUN], work,
                                      rows, 80)
                    terminal.expect(b"(`quit` to exit)")
                    terminal.send(b"vault\r")
                    terminal.expect(b"Press any key...")
                    terminal.send(b"\r")
                    terminal.expect(b"Tester> ")
                    if pasted is not None:
                        terminal.paste(pasted, HUGE)
                        terminal.send(b"\r")
                    terminal.send(commands)
                    for text in texts:
                        terminal.expect(text)
                    # Typed before the screens of text have gone by, the line
                    # would answer their [MORE]s.
                    terminal.expect(b"Tester>")
                    terminal.send(b"quit\r")
                    self.assertEqual(terminal.wait(), 0)
                    with open(peak) as f:
                        kib = int(f.read().split()[-1])
                    print(f"[ hostile ] terminal, {rows} rows, {name}: peak {kib} KiB",
                          file=sys.stderr)
                    if not lib.SANITIZE:
                        self.assertLess(kib, PEAK_KIB)
                    shutil.rmtree(outer)

    def test_running_out_of_memory_gives_the_terminal_back(self):
        """An allocation that fails (here one made to fail by the preload
        library) ends the program with a message and exit status 1, the
        terminal's modes, screen and cursor given back."""
        if lib.SANITIZE:
            self.skipTest("the sanitizers allocate for themselves")
        outer = env.scratch_root()
        self.addCleanup(shutil.rmtree, outer, True)
        shim = lib.build_preload(outer, lib.FAIL_ALLOCATION)
        lib.require(shim, "no C compiler for the preload library")
        work = os.path.join(outer, "work")
        os.mkdir(work)
        env.copy_game(work, stale=False)
        when = os.path.join(outer, "now")
        terminal = PtyRun([lib.KORQUN], work, 25, 80,
                          lib.preload_env(shim, KORQUN_FAIL_ALLOCATION_WHEN=when))
        terminal.expect(b"(`quit` to exit)")
        terminal.send(b"vault\r")
        terminal.expect(b"Press any key...")
        terminal.send(b"\r")
        terminal.expect(b"Tester> ")
        keyMode = termios.tcgetattr(terminal.fd)[3]
        self.assertFalse(keyMode & termios.ICANON)
        with open(when, "w"):
            pass
        time.sleep(0.2)
        terminal.forget()
        terminal.send(b"inv\r")  # the inventory's reader wants a block of 64 KiB
        terminal.expect(b"\x1b[r\x1b[0m")  # the whole screen and its colours given back
        terminal.expect(b"\x1b[?25h")  # the cursor shown again
        terminal.expect(b"korqun: out of memory\r\n", timeout=60)
        modes = termios.tcgetattr(terminal.fd)[3]
        self.assertEqual(terminal.wait(), 1)
        self.assertFalse(os.path.exists(when), "no allocation failed")
        self.assertTrue(modes & termios.ICANON and modes & termios.ECHO)

    def test_a_second_interpreter_on_one_game_folder_changes_nothing(self):
        """One interpreter per game folder: a second one says so after the
        descriptor is recognized and ends with status 1, touching no file;
        the first plays on, and a killed one leaves no lock behind."""
        outer = env.scratch_root()
        self.addCleanup(shutil.rmtree, outer, True)
        work = os.path.join(outer, "work")
        os.mkdir(work)
        env.copy_game(work, stale=False)

        def start():
            first = lib.Session(work, stderr=subprocess.DEVNULL)
            self.addCleanup(first.kill)
            first.type("vault")
            first.type("")
            first.wait_for(b"> ")
            return first

        first = start()
        before = env.tree(outer)
        done = lib.play(work, b"vault\n\ntake key\n")
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stdout.endswith(b"Game recognized. Loading...\n"
                                             b"This game is being played in another window.\n"),
                        done.stdout)
        self.assertEqual(done.stderr, b"korqun: vault: another interpreter is playing this game\n")
        self.assertEqual(env.tree(outer), before)
        at = len(first.output)
        first.type("take key")
        first.type("inv")
        self.assertEqual(first.finish(), 0)
        self.assertIn(b"You are carrying: torch, key.", first.output[at:])

        killed = start()
        killed.kill()
        done = lib.play(work, b"vault\n\ninv\n")
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"You are carrying: torch.", done.stdout)

    def test_game_texts_reach_a_terminal_harmlessly(self):
        """The same texts through the terminal back end: the game's control
        sequences are shown, never passed on."""
        try:
            import pexpect
        except ImportError:
            pexpect = None
        lib.require(pexpect, "pexpect is not installed")
        root = env.scratch_root()
        self.addCleanup(shutil.rmtree, root, True)
        evil_game(env.copy_game(root, stale=False))
        log = io.BytesIO()
        child = pexpect.spawn(lib.KORQUN, cwd=root, dimensions=(25, 80), timeout=60,
                              env=dict(os.environ, TERM="xterm"))
        child.logfile_read = log
        for answer, shown in [(None, "(`quit` to exit)"), ("vault", "Press any key..."),
                              ("", "ayer> "), ("say", "Sa^[[2J"), ("item", "Gi^[[2J"),
                              ("inv", "You are carrying: to^[[2J")]:
            if answer is not None:
                child.send(answer + "\r")
            child.expect_exact(shown)
        child.send("quit\r")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)
        output = log.getvalue()
        for payload in (b"\x1b]0;owned", b"owned\x07", b"\x1b[2J\x1b]", b"\x9b31m", b"\xc2\x9b1m",
                        b"\x08\x7f", b"\x01"):
            self.assertNotIn(payload, output)


if __name__ == "__main__":
    unittest.main()
