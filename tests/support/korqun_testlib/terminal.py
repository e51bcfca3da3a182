"""The terminal tests' harness: korqun on a real pseudo-terminal, inside a
tmux server of its own, read with capture-pane as the player sees it.

A test case derives from `TerminalTestCase`, whose `start` writes the hall
game `g` into the test's folder and opens a `Pane` on it: a shell that
records `stty -g` before and after the run and its exit status, so that
`assert_given_back` can check that every way out gives the terminal back.
Every process a test starts is marked, ended with the test, and none may be
left behind. A pane's settings and state homes (XDG_CONFIG_HOME,
XDG_STATE_HOME) are folders of the test's own, `config` and `state`."""
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import korqun_testlib as lib

TIMEOUT = 40 if lib.SANITIZE else 15
START_PROMPT = "What game should I load? (`quit` to exit)"
MORE = "[MORE]"

# Every process a test starts carries this variable, with the test's folder
# as its value, so that the processes it leaves behind can be found.
MARK = "KORQUN_PTY_TEST"


def marked_processes(mark):
    """The processes whose environment holds MARK=mark."""
    wanted = f"{MARK}={mark}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:  # gone, or not ours to read
            continue
        found.append((int(entry), command))
    return found


def session_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[3])


def write_hall_game(folder, description_lines, title=b"Title", player=b"Hero"):
    """A game `g` whose first room is the hall with the given description:
    JUMP scores 5, TALL says 60 lines, WIN ends the game."""
    lib.write_game(os.path.join(folder, "g"), {
        "int.qun": [b"[KORQUN]", title, b"start", player, b"10"],
        "rooms/start.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", *description_lines, b"%H",
                           b"[ACTION]", b"@JUMP", b"SAY Boing", b"SCORE 5", b"END",
                           b"@TALL", *[b"SAY Line %d." % i for i in range(1, 61)], b"END",
                           b"@WIN", b"WIN", b"END"],
        "act.qun": [],
        "SAVES/": None,
    })


class Pane:
    """korqun in a tmux pane of the given size, run by a shell that notes the
    terminal modes before and after it and its exit status."""

    def __init__(self, folder, columns=80, rows=25, interactive_shell=False, args=(),
                 environment=None, pipe_to=None, record=False):
        """With record, every byte the pane is sent from the start is kept
        (`recorded`)."""
        self.folder = folder
        self.socket = os.path.join(folder, "tmux.socket")
        self.recording = os.path.join(folder, "bytes")
        script = os.path.join(folder, "run.sh")
        quoted = " ".join(shlex.quote(a) for a in args)
        with open(script, "w") as f:
            f.write("trap : INT TERM HUP\n")  # the shell outlives the signals sent to korqun
            if record:  # korqun starts once the recording has
                f.write("while [ ! -e recording ]; do sleep 0.05; done\n")
            f.write("stty -g > before\n")
            for name, value in (environment or {}).items():  # tmux sets TERM in its panes
                f.write(f"export {name}={shlex.quote(value)}\n")
            pipe = f" | {pipe_to}" if pipe_to else ""
            f.write(f"sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' '{lib.KORQUN}' {quoted}{pipe}\n")
            f.write('echo "EXIT:$?"\n')
            f.write("stty -g > after\n")
            f.write("exec sleep 3600\n")
        if interactive_shell:
            # A job-control shell, so that Ctrl-Z and fg work as for a player.
            command = ["bash", "--norc", "--noprofile", "-i"]
        else:
            command = ["sh", script]
        env = dict(os.environ, TERM="xterm-256color", PS1="$ ", **{MARK: folder})
        # The settings and the kept games and transcripts are the test's own.
        env.update(XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_STATE_HOME=os.path.join(folder, "state"))
        env.pop("TMUX", None)
        env.pop("NO_COLOR", None)
        env.update(environment or {})
        self.env = env
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d",
                        "-x", str(columns), "-y", str(rows), "-c", folder, *command],
                       check=True, env=env, stdin=subprocess.DEVNULL)
        if record:
            self.tmux("pipe-pane", "-o", "cat >> " + shlex.quote(self.recording))
            open(os.path.join(folder, "recording"), "w").close()
        if interactive_shell:
            self.wait_for(lambda: "$" in self.text())
            self.keys(f"sh {script}", "Enter")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              text=True).stdout

    def close(self):
        """Ends every process of the pane's session (the shell, korqun, what a
        job-control shell started), then the tmux server. A hang-up alone is
        not enough: the pane's shell outlives it by design."""
        panes = subprocess.run(["tmux", "-S", self.socket, "list-panes", "-a", "-F",
                                "#{pane_pid}"], env=self.env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True).stdout.split()
        sessions = {int(pid) for pid in panes}
        for pid, _ in marked_processes(self.folder):
            try:
                if session_of(pid) in sessions:
                    os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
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

    def paste(self, text):
        """Pastes the text as a terminal does: its line ends as CR, inside the
        paste marks when the program has asked for them."""
        self.tmux("set-buffer", "-b", "korqun-test", text)
        self.tmux("paste-buffer", "-p", "-d", "-b", "korqun-test")

    def recorded(self):
        """The bytes sent to a pane opened with record, so far."""
        with open(self.recording, "rb") as f:
            return f.read()

    def type_line(self, line):
        """Types the line as it is and presses Enter."""
        self.literal(line)
        self.keys("Enter")

    def wait_for(self, condition, what="condition"):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; screen:\n{self.text()}")

    def wait_text(self, text):
        self.wait_for(lambda: text in self.text(), repr(text))

    def words(self):
        """The screen's text with every run of blanks and row ends as one blank:
        text wrapped between words reads as it was printed."""
        return " ".join(self.text().split())

    def wait_words(self, text, history=False):
        wanted = " ".join(text.split())
        screen = (lambda: " ".join(self.history().split())) if history else self.words
        self.wait_for(lambda: wanted in screen(), repr(text))

    def status_row(self):
        """Row 1 with its attributes, as tmux holds it."""
        return self.tmux("capture-pane", "-p", "-e", "-N").split("\n")[0]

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


class TerminalTestCase(unittest.TestCase):
    """A test case with a folder of its own and the panes it opens, all
    closed at its end, and the helpers that read a pane as a player would."""

    def setUp(self):
        lib.require(os.path.exists(lib.KORQUN), "korqun is not built at " + lib.KORQUN)
        lib.require(shutil.which("tmux"), "tmux is missing")
        self.folder = tempfile.mkdtemp(prefix="korqun-pty-")
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        self.panes = []
        # Nothing the test started outlives it.
        deadline = time.monotonic() + TIMEOUT
        left = marked_processes(self.folder)
        while left and time.monotonic() < deadline:
            time.sleep(0.05)
            left = marked_processes(self.folder)
        for pid, _ in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(left, [], "processes left behind by the test")

    def start(self, description=(b"Hello.",), player=b"Hero", **pane_options):
        write_hall_game(self.folder, list(description), player=player)
        pane = Pane(self.folder, **pane_options)
        self.panes.append(pane)
        pane.wait_text("exit)")  # the start prompt, however it wraps
        return pane

    def enter_room(self, pane, key="x", player="Hero"):
        pane.type_line("g")
        pane.wait_text("Press any key")
        pane.keys(key)
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the room screen")
        pane.wait_for(lambda: any(line.startswith(player + ">") for line in pane.lines()),
                      "the room prompt")

    @staticmethod
    def process_state(pid):
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def prompt_line(self, pane):
        return [line for line in pane.lines() if line.startswith("Hero>")][-1]

    @staticmethod
    def last_row(pane):
        return pane.lines()[int(pane.info("pane_height")) - 1]

    def screens_until_prompt(self, pane, key="x"):
        """The screens shown up to the next empty prompt, a key pressed at
        each [MORE], which must stand alone in inverse video on the last row
        under an unchanged status line."""
        screens = []
        while True:
            pane.wait_for(lambda: self.last_row(pane).startswith(MORE) or
                          any(line == "Hero>" for line in pane.lines()), "[MORE] or the prompt")
            lines = pane.lines()
            screens.append(lines)
            if not self.last_row(pane).startswith(MORE):
                return screens
            last = pane.lines(escapes=True)[int(pane.info("pane_height")) - 1]
            self.assertTrue(last.startswith("\x1b[7m" + MORE), repr(last))
            self.assertEqual(self.last_row(pane), MORE)  # the row holds nothing else
            if len(screens) > 1:
                self.assertEqual(lines[0], screens[0][0])
            pane.keys(key)
            pane.wait_for(lambda: pane.lines() != lines, "the next screen")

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
