"""Output that nobody takes: standard output to a pipe and the transcript to a
FIFO, neither of them read. The interpreter waits for them, and a stop signal
(SIGINT, SIGTERM, SIGHUP) ends that wait and the run with exit status 128+N,
also a signal that comes just before a write begins (a preload library sends
it then), which cannot interrupt the write."""
import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "reliability")]
import korqun_env as env  # noqa: E402
import korqun_testlib as lib  # noqa: E402

# Three typed lines of 32,767 bytes, each shown twice (echoed, and in "I don`t
# know what ..."): three times what a pipe holds. The input fits in its pipe
# and the interpreter's buffer, and it never ends.
TYPED = b"vault\n\n" + (b"x" * 32767 + b"\n") * 3

# (stop, sent by): a signal that the test sends once the output has stalled,
# or SIGTERM sent by the preload library just before a write.
STOPS = [(signal.SIGINT, "test"), (signal.SIGTERM, "test"), (signal.SIGHUP, "test"),
         (signal.SIGTERM, "just before a write")]


def held(fd):
    """The bytes waiting in the pipe that fd is an end of."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class StalledWritesTest(unittest.TestCase):
    def setUp(self):
        self.outer = env.scratch_root()
        self.addCleanup(shutil.rmtree, self.outer, True)
        self.work = os.path.join(self.outer, "work")
        os.mkdir(self.work)
        env.copy_game(self.work, stale=False)
        self.shim = None

    def start(self, target, sent_by):
        """Starts korqun writing `target` ("output" or "transcript") to a pipe
        that is never read; returns the process and a descriptor of that pipe."""
        environment = dict(os.environ)
        arguments = [lib.KORQUN]
        if target == "transcript":
            fifo = os.path.join(self.outer, f"fifo{len(os.listdir(self.outer))}")  # a new one each time
            os.mkfifo(fifo)
            pipe = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # held open, never read
            arguments += ["--transcript", fifo]
            output = subprocess.DEVNULL
            watched = 3  # the first descriptor after the standard ones
        else:
            pipe, output = os.pipe()
            watched = 1
        if sent_by != "test":
            if self.shim is None:
                self.shim = lib.build_preload(self.outer, lib.STOP_BEFORE_WRITE)
            lib.require(self.shim, "no C compiler for the preload library")
            environment = lib.preload_env(self.shim, KORQUN_STOP_BEFORE_WRITE_FD=str(watched))
        process = subprocess.Popen(arguments, cwd=self.work, stdin=subprocess.PIPE,
                                   stdout=output, stderr=subprocess.PIPE, env=environment)
        if output != subprocess.DEVNULL:
            os.close(output)
        try:
            process.stdin.write(TYPED)  # the input stays open: only the output can end the run
            process.stdin.flush()
        except BrokenPipeError:
            pass  # a stop before the first write may end the run first; its status tells
        return process, pipe

    def wait_stalled(self, process, pipe):
        """Until the pipe has held the same for a while: the writer waits."""
        last, since = -1, time.monotonic()
        deadline = since + (120 if lib.SANITIZE else 30)
        while time.monotonic() < deadline:
            now, size = time.monotonic(), held(pipe)
            if size != last:
                last, since = size, now
            elif size > 0 and now - since > 0.5:
                return
            self.assertIsNone(process.poll(), "ended before its output stalled")
            time.sleep(0.02)
        self.fail("the output never stalled")

    def test_a_stop_signal_ends_a_write_that_waits(self):
        for target in ("output", "transcript"):
            for stop, sent_by in STOPS:
                with self.subTest(f"{target}, {stop.name} sent by {sent_by}"):
                    process, pipe = self.start(target, sent_by)
                    try:
                        if sent_by == "test":
                            self.wait_stalled(process, pipe)
                            process.send_signal(stop)
                        try:
                            process.wait(timeout=60)
                        except subprocess.TimeoutExpired:
                            self.fail("the stop signal did not end the run")
                        self.assertEqual(process.returncode, 128 + stop.value)
                        self.assertEqual(process.stderr.read(), b"")
                    finally:  # the next run plays the same game: this one must be gone
                        process.kill()
                        process.wait()
                        try:
                            process.stdin.close()
                        except BrokenPipeError:
                            pass  # what was left unwritten had no reader
                        process.stderr.close()
                        os.close(pipe)


if __name__ == "__main__":
    unittest.main()
