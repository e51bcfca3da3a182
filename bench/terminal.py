#!/usr/bin/env python3
"""The terminal back end's own figures, taken on a pseudo-terminal of a given
size: peak memory (max RSS, as GNU time reports it) after the
screen's history has filled with 1 MiB of text and PgUp has looked back over
it, at 80x25, 400x120 and 1000x500; and how long a run of 300 PgUp keys,
sent at once at 80x25 over that history, takes until the key after them
shows. bench/run calls it; it also runs alone.

Usage: bench/terminal.py KORQUN [--tmp DIR]
"""

import argparse
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time

# 1,000 lines of 1,100 bytes: more than the 1 MiB of text the screen keeps.
FILL_LINES = 1000
FILL_WIDTH = 1100
SIZES = ((80, 25), (400, 120), (1000, 500))
STORM = 300
TIMEOUT = 120
TIME = "/usr/bin/time"


def write_game(folder):
    """A game `g` whose hall answers FILL with 1 MiB of text in SAY lines."""
    game = os.path.join(folder, "g")
    os.makedirs(os.path.join(game, "rooms"), exist_ok=True)
    os.makedirs(os.path.join(game, "SAVES"), exist_ok=True)
    words = ("the keeper climbs the stair and trims the lamp above the sea " * 40)
    say = ["SAY %04d %s" % (i, words[:FILL_WIDTH - 5]) for i in range(FILL_LINES)]
    files = {
        "int.qun": ["[KORQUN]", "Bench", "hall", "Hero", "10"],
        "act.qun": [],
        "rooms/hall.rm": ["[KORQUN ROOM]", "Hall", "&DESC", "A hall.", "%H", "[ACTION]",
                          "@FILL"] + say + ["SAY filled-to-the-brim", "END"],
    }
    for path, lines in files.items():
        with open(os.path.join(game, path), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode())


class Terminal:
    """korqun on a pseudo-terminal of the given size, its output read away."""

    def __init__(self, korqun, cwd, columns, rows):
        # GNU time runs korqun: the peak memory of a child forked by this
        # script would count the script's own pages.
        self.usage = os.path.join(cwd, "usage")
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
                os.chdir(cwd)
                env = dict(os.environ, TERM="xterm-256color")
                env.pop("NO_COLOR", None)
                os.execve(TIME, [TIME, "-f", "%M %x", "-o", self.usage, korqun], env)
            finally:
                os._exit(127)
        self.output = bytearray()
        self.seen = 0  # the output before this offset has been looked at

    def send(self, data):
        while data:
            _, ready, _ = select.select([self.master], [self.master], [], 1)
            if ready:
                data = data[os.write(self.master, data):]
            else:
                self.read(0)

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 1 << 16)
        except OSError:
            chunk = b""
        self.output += chunk
        return bool(chunk)

    def wait_for(self, text, answer_more=False):
        """Reads until text shows after what was looked at; a space answers
        each [MORE] met on the way."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            found = self.output.find(text, self.seen)
            if found >= 0:
                self.seen = found + len(text)
                return
            if answer_more:
                more = self.output.find(b"[MORE]", self.seen)
                if more >= 0:
                    self.seen = more + 6
                    self.send(b" ")
                    continue
            self.read(0.5)
        raise SystemExit("the terminal did not show %r in time" % text)

    def finish(self):
        """Quits and returns the peak memory in KiB."""
        self.send(b"\x15quit\r")
        while self.read(5):
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)
        with open(self.usage) as f:
            kib, status = f.read().split()[-2:]
        if status != "0":
            raise SystemExit("korqun ended with status %s" % status)
        return int(kib)

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def filled(korqun, folder, columns, rows):
    terminal = Terminal(korqun, folder, columns, rows)
    try:
        terminal.wait_for(b"exit)")
        terminal.send(b"g\r")
        terminal.wait_for(b"Press any key")
        terminal.send(b"x")
        terminal.wait_for(b"Hero>")
        terminal.send(b"fill\r")
        terminal.wait_for(b"filled-to-the-brim", answer_more=True)
        terminal.wait_for(b"Hero>")
        return terminal
    except BaseException:
        terminal.kill()
        raise


def measure(korqun, folder):
    """Returns [(columns, rows, KiB)], and the seconds of the PgUp storm."""
    memory = []
    storm = None
    for columns, rows in SIZES:
        terminal = filled(korqun, folder, columns, rows)
        try:
            if (columns, rows) == (80, 25):
                start = time.monotonic()
                terminal.send(b"\x1b[5~" * STORM + b"zqzq")
                terminal.wait_for(b"zqzq")
                storm = time.monotonic() - start
            else:
                terminal.send(b"\x1b[5~\x1b[5~\x1b[6~zqzq")
                terminal.wait_for(b"zqzq")
            memory.append((columns, rows, terminal.finish()))
        except BaseException:
            terminal.kill()
            raise
    return memory, storm


def report(korqun, tmp=None):
    if not os.access(TIME, os.X_OK):
        return ["terminal: GNU time is missing (%s): not measured" % TIME]
    work = tempfile.mkdtemp(prefix="korqun-bench-terminal-", dir=tmp)
    try:
        write_game(work)
        memory, storm = measure(korqun, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    lines = ["%-44s %14s  (target < 16 MiB at 1000x500)" % (
        "terminal: max RSS, 1 MiB looked back over",
        " / ".join("%.1f" % (kib / 1024) for _, _, kib in memory) + " MiB")]
    lines.append("  at " + ", ".join("%dx%d" % (c, r) for c, r, _ in memory))
    lines.append("%-44s %14.2f  (target < 1 s)" % (
        "terminal: %d PgUp at 80x25 over it, s" % STORM, storm))
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("korqun")
    parser.add_argument("--tmp", default=None)
    args = parser.parse_args()
    print("\n".join(report(os.path.abspath(args.korqun), args.tmp)))


if __name__ == "__main__":
    sys.exit(main())
