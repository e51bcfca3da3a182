#!/usr/bin/env python3
"""The terminal back end seen through a real pseudo-terminal: each test runs
korqun inside its own tmux server and reads what the player sees with
capture-pane. The pane's shell records `stty -g` before and after the run and
the exit status, so every way out can be checked for giving the terminal back."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

BIN = os.environ.get("KORQUN_BIN", "")
BUILD_DIR = os.environ.get("KORQUN_BUILD_DIR", "")
SLOW = os.environ.get("KORQUN_SANITIZE", "0") in ("1", "ON", "TRUE", "true")
TIMEOUT = 40 if SLOW else 15

START_PROMPT = "What game should I load? (`quit` to exit)"
ESC = "\x1b"


def built_with_test_hooks():
    cache = os.path.join(BUILD_DIR, "CMakeCache.txt")
    if not os.path.exists(cache):
        return False
    with open(cache, encoding="utf-8", errors="replace") as f:
        return re.search(r"^KORQUN_TEST_HOOKS:BOOL=(ON|1|TRUE)$", f.read(), re.M) is not None


def write_game(folder, description_lines, title=b"Title"):
    """A game `g` whose first room is the hall with the given description."""
    game = os.path.join(folder, "g")
    os.makedirs(os.path.join(game, "rooms"))
    os.makedirs(os.path.join(game, "SAVES"))

    def write(path, lines):
        with open(os.path.join(game, path), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in lines))

    write("int.qun", [b"[KORQUN]", title, b"start", b"Hero", b"10"])
    write("rooms/start.rm", [b"[KORQUN ROOM]", b"Hall", b"&DESC", *description_lines, b"%H",
                             b"[ACTION]", b"@JUMP", b"SAY Boing", b"SCORE 5", b"END"])
    write("act.qun", [])


class Pane:
    """korqun in a tmux pane of the given size, run by a shell that notes the
    terminal modes before and after it and its exit status."""

    def __init__(self, folder, columns=80, rows=25, interactive_shell=False):
        self.folder = folder
        self.socket = os.path.join(folder, "tmux.socket")
        script = os.path.join(folder, "run.sh")
        with open(script, "w") as f:
            f.write("trap : INT TERM HUP\n")  # the shell outlives the signals sent to korqun
            f.write("stty -g > before\n")
            f.write(f"sh -c 'echo $$ > pid; exec \"$0\"' '{BIN}'\n")
            f.write('echo "EXIT:$?"\n')
            f.write("stty -g > after\n")
            f.write("exec sleep 3600\n")
        if interactive_shell:
            # A job-control shell, so that Ctrl-Z and fg work as for a player.
            command = ["bash", "--norc", "--noprofile", "-i"]
        else:
            command = ["sh", script]
        env = dict(os.environ, TERM="xterm-256color", PS1="$ ")
        env.pop("TMUX", None)
        self.env = env
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d",
                        "-x", str(columns), "-y", str(rows), "-c", folder, *command],
                       check=True, env=env, stdin=subprocess.DEVNULL)
        if interactive_shell:
            self.wait_for(lambda: "$" in self.text())
            self.keys(f"sh {script}", "Enter")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.env,
                       stdin=subprocess.DEVNULL, capture_output=True)

    def lines(self, escapes=False):
        args = ["capture-pane", "-p"] + (["-e"] if escapes else [])
        return self.tmux(*args).split("\n")

    def text(self):
        return "\n".join(self.lines())

    def history(self):
        return self.tmux("capture-pane", "-p", "-S", "-")

    def info(self, name):
        return self.tmux("display", "-p", "#{" + name + "}").strip()

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def literal(self, text):
        self.tmux("send-keys", "-l", text)

    def wait_for(self, condition, what="condition"):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; screen:\n{self.text()}")

    def wait_text(self, text):
        self.wait_for(lambda: text in self.text(), repr(text))

    def pid(self):
        path = os.path.join(self.folder, "pid")
        def written():
            if not os.path.exists(path):
                return ""
            with open(path) as f:
                return f.read().strip()

        self.wait_for(written, "pid")
        return int(written())

    def exit_status(self):
        self.wait_for(lambda: re.search(r"EXIT:\d+", self.history()), "the end of the program")
        return int(re.search(r"EXIT:(\d+)", self.history()).group(1))


class TerminalTest(unittest.TestCase):
    def setUp(self):
        if not BIN or not os.path.exists(BIN):
            self.skipTest("KORQUN_BIN is not built")
        if shutil.which("tmux") is None:
            self.skipTest("tmux is missing")
        self.folder = tempfile.mkdtemp(prefix="korqun-pty-")
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, description=(b"Hello.",), **pane_options):
        write_game(self.folder, list(description))
        pane = Pane(self.folder, **pane_options)
        self.panes.append(pane)
        pane.wait_text(START_PROMPT)
        return pane

    def enter_room(self, pane, key="x"):
        pane.literal("g")
        pane.keys("Enter")
        pane.wait_text("Press any key")
        pane.keys(key)
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the room screen")
        pane.wait_for(lambda: any(line.startswith("Hero>") for line in pane.lines()),
                      "the room prompt")

    @staticmethod
    def process_state(pid):
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def prompt_line(self, pane):
        return [line for line in pane.lines() if line.startswith("Hero>")][-1]

    def assert_given_back(self, pane, status=0):
        self.assertEqual(pane.exit_status(), status)
        after = os.path.join(self.folder, "after")
        pane.wait_for(lambda: os.path.exists(after) and os.path.getsize(after) > 0, "stty after")
        with open(os.path.join(self.folder, "before")) as f:
            before = f.read()
        with open(after) as f:
            self.assertEqual(f.read(), before, "terminal modes")
        self.assertEqual(pane.info("cursor_flag"), "1", "cursor visible")
        self.assertEqual(pane.info("scroll_region_upper"), "0", "scroll region")
        self.assertEqual(pane.info("scroll_region_lower"), str(int(pane.info("pane_height")) - 1))
        self.assertEqual(pane.info("alternate_on"), "0")
        exit_line = [line for line in pane.lines(escapes=True) if "EXIT:" in line][0]
        colours = re.findall(r"\x1b\[([0-9;]*)m", exit_line.split("EXIT:")[0])
        self.assertTrue(all(c in ("39", "49", "0", "") for c in colours), exit_line)

    def test_status_line_prompt_and_key_wait(self):
        pane = self.start()
        self.assertEqual(pane.info("alternate_on"), "0")
        # An arrow key is several bytes; the key wait takes them all.
        self.enter_room(pane, key="Left")
        status = pane.tmux("capture-pane", "-p", "-e", "-N").split("\n")[0]
        self.assertRegex(status, r"^\x1b\[30m\x1b\[47m Hall {67}\| 0/10  $")
        self.assertEqual(pane.lines()[1], "Hello.")
        self.assertEqual(self.prompt_line(pane), "Hero>")
        self.assertEqual(pane.info("cursor_x"), "6")
        pane.literal("jump")
        pane.keys("Enter")
        pane.wait_text("Boing")
        pane.wait_for(lambda: "| 5/10" in pane.lines()[0], "the new score")
        # SCORE redraws row 1 and puts the cursor back on its own row: the
        # text goes on below "Boing", and nothing else on screen moved.
        pane.wait_for(lambda: pane.lines()[6:7] == ["Hero>"], "the next prompt")
        self.assertEqual(pane.lines()[1:7], ["Hello.", "", "Hero> jump", "Boing", "", "Hero>"])
        self.assertEqual(pane.info("cursor_y"), "6")
        pane.literal("quit")
        pane.keys("Enter")
        self.assert_given_back(pane)
        # The last screen stays readable above the shell's next line.
        lines = pane.lines()
        exit_row = next(i for i, line in enumerate(lines) if "EXIT:" in line)
        self.assertEqual(lines[exit_row - 1], "Hero> quit")

    def test_a_key_wait_shows_nothing_and_leaves_nothing(self):
        pane = self.start()
        pane.literal("g")
        pane.keys("Enter")
        pane.wait_text("Press any key")
        before = pane.lines()
        cursor = (pane.info("cursor_x"), pane.info("cursor_y"))
        time.sleep(0.3)
        self.assertEqual(pane.lines(), before)
        pane.keys("F5")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the room screen")
        self.assertNotEqual((pane.info("cursor_x"), pane.info("cursor_y")), cursor)
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "an empty prompt")
        pane.literal("jump")
        pane.keys("Enter")
        pane.wait_text("Boing")
        self.assertIn("Hero> jump", pane.text())

    def test_game_text_is_shown_harmlessly(self):
        pane = self.start(description=[b"esc:\x1b[2J\x1b[31mgone", b"cp:\xb0\xb1\xb2\xdb\xc9\xcd\xbb",
                                       b"utf:caf\xc3\xa9 \xe4\xb8\xad|", b"c1:\xc2\x9b2J",
                                       b"bell:\x07 tab:\tx"])
        self.enter_room(pane)
        lines = pane.lines()
        self.assertEqual(lines[1], "esc:^[[2J^[[31mgone")
        self.assertEqual(lines[2], "cp:\u2591\u2592\u2593\u2588\u2554\u2550\u2557")
        self.assertEqual(lines[3], "utf:caf\u00e9 \u4e2d|")
        self.assertEqual(lines[4], "c1:M-^[2J")
        self.assertEqual(lines[5], "bell:^G tab:    x")
        self.assertNotIn("\x1b[31m", "\n".join(pane.lines(escapes=True)[1:4]))

    def test_line_editing_and_history(self):
        pane = self.start()
        self.enter_room(pane)
        cases = [
            (["jmp", "Left", "u"], "jmup"),
            (["ump", "Home", "j", "End", "s"], "jumps"),
            (["get lamp", "C-a", "C-k", "take", "C-e", "!"], "take!"),
            (["get the lamp", "C-w", "C-w", "box"], "get box"),
            (["abc", "Left", "C-u", "x"], "xc"),
            (["abc", "Left", "Left", "DC", "BSpace", "z"], "zc"),
            (["Up", "Up", "BSpace", "y"], "xy"),
        ]
        for keys, line in cases:
            for key in keys:
                if re.fullmatch(r"[A-Z][A-Za-z0-9]*|C-[a-z]", key):
                    pane.keys(key)
                else:
                    pane.literal(key)
            pane.keys("Enter")
            pane.wait_text(f"I don`t know what `{line}` means.")
            self.assertIn(f"Hero> {line}", pane.text())

    def test_a_long_line_wraps_and_comes_back_whole(self):
        pane = self.start()
        self.enter_room(pane)
        long_line = "".join(chr(ord("a") + i % 26) for i in range(130))
        pane.literal(long_line)
        pane.keys("Home")
        pane.literal("#")
        pane.keys("Enter")
        pane.wait_text("means.")
        shown = "\n".join(pane.lines())
        self.assertIn("Hero> #" + long_line[:73] + "\n" + long_line[73:], shown)
        self.assertIn("I don`t know what `#" + long_line[:59], shown)

    def test_stop_signals_end_normally_and_give_the_terminal_back(self):
        for stop in ("C-c", "TERM", "HUP"):
            with self.subTest(stop=stop):
                self.tearDown()
                self.setUp()
                pane = self.start()
                self.enter_room(pane)
                pane.literal("half-typ")
                if stop == "C-c":
                    pane.keys("C-c")
                else:
                    os.kill(pane.pid(), getattr(__import__("signal"), "SIG" + stop))
                self.assert_given_back(pane)

    def test_end_of_input_on_an_empty_line(self):
        pane = self.start()
        self.enter_room(pane)
        pane.literal("ab")
        pane.keys("C-d")  # not empty: deletes nothing at the end
        time.sleep(0.2)
        self.assertEqual(self.prompt_line(pane), "Hero> ab")
        pane.keys("C-u", "C-d")
        self.assert_given_back(pane)

    def test_a_crash_gives_the_terminal_back(self):
        if not built_with_test_hooks():
            self.skipTest("korqun was built without KORQUN_TEST_HOOKS")
        pane = self.start()
        self.enter_room(pane)
        pane.literal("#crash-for-test#")
        pane.keys("Enter")
        self.assert_given_back(pane, status=128 + 11)

    def test_suspend_and_continue_redraw_the_screen(self):
        write_game(self.folder, [b"Hello."])
        pane = Pane(self.folder, interactive_shell=True)
        self.panes.append(pane)
        pane.wait_text(START_PROMPT)
        self.enter_room(pane)
        pane.literal("half")
        pane.keys("C-z")
        pane.wait_text("Stopped")
        self.assertEqual(pane.info("cursor_flag"), "1")
        self.assertEqual(pane.info("scroll_region_upper"), "0")
        self.assertEqual(pane.info("scroll_region_lower"), "24")
        # The shell reports the job stopped once its own child has; korqun
        # stops a moment later, after giving the terminal back.
        pane.wait_for(lambda: self.process_state(pane.pid()) == "T", "korqun stopped")
        pane.literal("stty -g > suspended")
        pane.keys("Enter")
        suspended = os.path.join(self.folder, "suspended")
        pane.wait_for(lambda: os.path.exists(suspended) and os.path.getsize(suspended) > 0,
                      "stty while suspended")
        with open(os.path.join(self.folder, "before")) as f, open(suspended) as g:
            self.assertEqual(g.read(), f.read())
        pane.literal("clear; fg")
        pane.keys("Enter")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the redrawn status line")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> half", "the redrawn prompt")
        self.assertEqual(pane.lines()[1], "Hello.")
        self.assertNotIn("Stopped", pane.text())
        pane.literal("ed")
        pane.keys("Enter")
        pane.wait_text("I don`t know what `halfed` means.")
        pane.literal("quit")
        pane.keys("Enter")
        self.assert_given_back(pane)

    def test_a_resize_redraws_the_screen(self):
        pane = self.start()
        self.enter_room(pane)
        pane.literal("abc")
        with open(pane.info("pane_tty"), "w") as tty:  # spoil the picture from outside
            tty.write("\x1b[H\x1b[2Jnoise")
        pane.wait_text("noise")
        pane.tmux("resize-window", "-x", "90", "-y", "30")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the redrawn screen")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> abc", "the redrawn prompt")
        self.assertNotIn("noise", pane.text())
        self.assertEqual(pane.lines()[1], "Hello.")

    def test_a_small_terminal_plays_in_plain_lines(self):
        pane = self.start(columns=60, rows=20)
        notice = "Kor-QUN wants a terminal of 80x25; this one is 60x20. Showing the game as plain lines."
        pane.literal("g")
        pane.keys("Enter")
        pane.wait_text("Press any key")
        pane.keys("x")
        pane.wait_for(lambda: "Hero>" in pane.text(), "the room prompt")
        pane.literal("jump")
        pane.keys("Enter")
        pane.wait_text("Boing")
        pane.literal("quit")
        pane.keys("Enter")
        self.assert_given_back(pane)
        history = pane.history()
        flat = history.replace("\n", "")
        self.assertEqual(flat.count(notice), 1)
        self.assertNotIn("\x1b[47m", pane.tmux("capture-pane", "-p", "-e", "-S", "-"))
        lines = [line.rstrip() for line in history.split("\n")]
        self.assertIn(START_PROMPT + " g", lines)
        self.assertIn("Hello.", lines)
        self.assertIn("Hero> jump", lines)
        self.assertIn("Boing", lines)
        self.assertEqual(lines.count("Hero> jump"), 1)  # echoed once, not twice
        self.assertRegex(flat, r" Hall +\| 5/10")


if __name__ == "__main__":
    unittest.main()
