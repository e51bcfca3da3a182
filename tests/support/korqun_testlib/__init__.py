"""What every Python test of Kor-QUN shares: where the programs are, game
folders written from a dict, and runs of a game with typed input.

A script puts tests/support on its path and imports the library:

    sys.path.insert(0, os.path.join(<the tests folder>, "support"))
    import korqun_testlib as lib

- The programs: `lib.KORQUN` (KORQUN_BIN, else build/src/korqun),
  `lib.CHECKER`, `lib.TESTER`, `lib.KORQUN_WEB` (the page packer) and
  `lib.WEB_DIR` (the browser build's output), found from the variables CTest
  sets (KORQUN_SOURCE_DIR, KORQUN_BUILD_DIR, KORQUN_BIN, KORQUN_WEB_DIR) or,
  run by hand, from the source tree and its build/ folder; `lib.SANITIZE`
  says whether the build has the sanitizers, `lib.CI` whether CI runs it.
- A game folder: `lib.write_game(folder, {path: lines})` writes each file
  with CR LF line ends (a list of lines, str as Latin-1 or bytes), bytes as
  they are, and a folder for a path that ends in "/"; `lib.crlf(*lines)`
  gives the bytes of such a file. `lib.copy_games(dest)` copies games/ as
  the repository holds it. `lib.hall_game_folder(test, prefix, *actions)`
  is a scratch folder with a one-room game `g` in it, for a test that runs
  korqun.
- A run: `lib.play(cwd, typed, *args)` runs korqun to its end with the typed
  input (bytes, or a list of lines) and a timeout, and `lib.run(command, ...)`
  any program; both return the CompletedProcess with the exit status and both
  outputs as bytes. `lib.Session` keeps korqun running to type a line at a
  time and act between two lines.
- What a test needs: `lib.require(found, what)` skips the test when a tool is
  missing, but fails it in CI, whose set-up (.ci/run) installs every tool.
  `lib.AS_NOBODY` is the command prefix that runs a program as `nobody`, for
  a test that needs a folder the player cannot write (root ignores modes).
- The preload libraries of the fault tests (tests/faults/*.c):
  `lib.build_preload(dest, source)` compiles one, `lib.preload_env(...)` the
  environment that loads it.
- The terminal tests' harness (korqun in a tmux pane) is in
  `korqun_testlib.terminal`."""
import fnmatch
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get("KORQUN_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BUILD_DIR = os.environ.get("KORQUN_BUILD_DIR") or os.path.join(SOURCE_DIR, "build")
SANITIZE = os.environ.get("KORQUN_SANITIZE", "OFF").upper() in ("ON", "1", "TRUE")
CI = os.environ.get("CI") == "true"

KORQUN = os.environ.get("KORQUN_BIN") or os.path.join(BUILD_DIR, "src", "korqun")


def _built(folder, name):
    """A tool of the build: in its folder of the build's src/, or beside korqun."""
    places = [os.path.join(BUILD_DIR, "src", folder, name), os.path.join(BUILD_DIR, "src", name),
              os.path.join(os.path.dirname(KORQUN), folder, name),
              os.path.join(os.path.dirname(KORQUN), name)]
    return next((place for place in places if os.access(place, os.X_OK)), places[0])


CHECKER = _built("checker", "korqun-check")
TESTER = _built("walkthrough", "korqun-test")
KORQUN_WEB = os.path.join(SOURCE_DIR, "web", "korqun-web")
WEB_DIR = os.environ.get("KORQUN_WEB_DIR") or os.path.join(BUILD_DIR, "web")
GAMES = os.path.join(SOURCE_DIR, "games")


def require(found, what):
    """A test's answer to a tool it needs that is missing: a skip, except in
    CI, where .ci/run installs every tool a test uses."""
    if found:
        return
    if CI:
        raise AssertionError(f"{what}: in CI (CI=true) every tool the tests use is installed")
    raise unittest.SkipTest(what)


# Runs the command after it as nobody: root may write anything, nobody only
# what its modes allow.
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]


# Game folders.

def crlf(*lines):
    """The bytes of a game file: each line (str as Latin-1, or bytes) with a CR LF end."""
    return b"".join((line.encode("latin-1") if isinstance(line, str) else line) + b"\r\n"
                    for line in lines)


def write_file(path, content):
    """Writes one file, making its folders: a list of lines with CR LF ends, or bytes as they are."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content if isinstance(content, bytes) else crlf(*content))


def write_game(folder, files):
    """Writes the files, {path in the folder: content}, into folder (made
    where missing); a path that ends in "/" is a folder. Returns folder."""
    os.makedirs(folder, exist_ok=True)
    for path, content in files.items():
        if path.endswith("/"):
            os.makedirs(os.path.join(folder, path), exist_ok=True)
        else:
            write_file(os.path.join(folder, path), content)
    return folder


def hall_game_folder(test, prefix, *actions):
    """For a test that runs korqun (skipped where it is not built, failed in
    CI): a scratch folder, removed when the test ends, holding the game "g":
    one room, the hall ("A hall."), whose action block holds these lines, for
    a hero of 10 points. Returns the scratch folder."""
    require(os.path.exists(KORQUN), "korqun is not built at " + KORQUN)
    folder = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, folder, True)
    write_game(os.path.join(folder, "g"), {
        "int.qun": [b"[KORQUN]", b"Title", b"hall", b"Hero", b"10"],
        "act.qun": [],
        "rooms/hall.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", b"A hall.", b"%H", b"[ACTION]",
                          *actions],
        "SAVES/": None})
    return folder


def tracked_game_files():
    """The files under games/ that the repository tracks, relative to games/.
    Playing a game from the source tree leaves state files and saved games
    there; the tests never see them."""
    try:
        listed = subprocess.run(["git", "-C", GAMES, "ls-files", "-z", "."], capture_output=True,
                                check=True).stdout.decode("utf-8").split("\0")
        files = [name for name in listed if name]
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    # Not a checkout: all but what games/.gitignore names as written by play.
    with open(os.path.join(GAMES, ".gitignore")) as f:
        ignored = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    files = []
    for top, _, names in os.walk(GAMES):
        for name in names:
            rel = os.path.relpath(os.path.join(top, name), GAMES).replace(os.sep, "/")
            if not any(fnmatch.fnmatch(rel, pattern) for pattern in ignored):
                files.append(rel)
    return files


def copy_games(dest, names=None):
    """games/ as the repository holds it (or only the games of these names),
    copied to dest (created); returns dest."""
    for rel in tracked_game_files():
        if names is not None and rel.split("/")[0] not in names:
            continue
        target = os.path.join(dest, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(GAMES, rel), target)
    return dest


def files_under(folder):
    """Every file under the folder, by its path there, with its bytes."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def walkthrough_lines(game, first_words):
    """The typed lines of the test in the game's WALKTHROUGH.txt whose name
    begins with these words: '> (key)' is the empty line of a key press,
    '>N line' the line N times."""
    with open(os.path.join(game, "WALKTHROUGH.txt"), "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("* " + first_words + " "))
    typed = []
    for line in lines[start + 1:]:
        if line.startswith("* "):
            break
        typing = re.fullmatch(r">(\d*)(?: (.*))?", line)
        if typing:
            command = typing.group(2) or ""
            typed += ["" if command == "(key)" else command] * int(typing.group(1) or 1)
    return typed


# Runs.

def typed_input(typed):
    """Typed input as bytes: bytes as they are, a list of lines each ended by LF."""
    if typed is None or isinstance(typed, bytes):
        return typed
    return b"".join((line.encode("latin-1") if isinstance(line, str) else line) + b"\n"
                    for line in typed)


def run(command, typed=None, cwd=None, env=None, timeout=60, **options):
    """Runs a program to its end with the typed input (none: the test's own
    standard input), both outputs captured; returns the CompletedProcess."""
    return subprocess.run(command, input=typed_input(typed), cwd=cwd, env=env, timeout=timeout,
                          capture_output=True, **options)


def play(cwd, typed, *args, env=None, timeout=60, **options):
    """Runs korqun with these arguments in cwd to its end, with the typed input."""
    return run([KORQUN, *args], typed, cwd=cwd, env=env, timeout=timeout, **options)


class Session:
    """korqun (or another command) running on pipes, typed to a line at a
    time, for a test that acts between two lines: it waits for what the
    program shows, changes files, sends a signal. `output` holds all that
    was read; `finish` ends the input and returns the exit status."""

    def __init__(self, cwd, *args, env=None, command=None, stderr=subprocess.PIPE):
        self.process = subprocess.Popen(command or [KORQUN, *args], cwd=cwd,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=stderr, env=env)
        self.output = b""
        self.errors = b""
        self.typed_at = 0  # where the output stood when the last line was typed

    def type(self, line):
        self.process.stdin.write(typed_input([line]))
        self.process.stdin.flush()
        self.typed_at = len(self.output)

    def wait_for(self, ending, timeout=60):
        """Reads until the output since the last typed line ends with `ending`."""
        deadline = time.monotonic() + timeout
        fd = self.process.stdout.fileno()
        while not self.output[self.typed_at:].endswith(ending):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {ending!r}; output so far:\n" +
                                     self.output.decode("latin-1"))
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                chunk = os.read(fd, 65536)
                if not chunk:
                    raise AssertionError(f"ended before {ending!r}:\n" +
                                         self.output.decode("latin-1"))
                self.output += chunk

    def finish(self, timeout=60):
        """Ends the input, reads the rest of the output and standard error
        (which holds a line or two, written at the end), and waits for the end."""
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        fd = self.process.stdout.fileno()
        deadline = time.monotonic() + timeout
        while True:
            ready, _, _ = select.select([fd], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                self.process.kill()
                raise AssertionError("no end; output so far:\n" + self.output.decode("latin-1"))
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            self.output += chunk
        self.process.stdout.close()
        if self.process.stderr is not None:
            self.errors = self.process.stderr.read()
            self.process.stderr.close()
        return self.process.wait(timeout=timeout)

    def kill(self):
        """Kills the program, if it still runs, and closes its pipes."""
        self.process.kill()
        self.process.wait()
        for pipe in (self.process.stdin, self.process.stdout, self.process.stderr):
            if pipe is not None:
                try:
                    pipe.close()
                except BrokenPipeError:
                    pass


# The preload libraries of the fault tests: each wraps calls of the C library.

FAULTS_DIR = os.path.join(SOURCE_DIR, "tests", "faults")
REFUSE_WRITES = os.path.join(FAULTS_DIR, "refuse_writes.c")  # refuses or records file changes
FAIL_ALLOCATION = os.path.join(FAULTS_DIR, "fail_allocation.c")
STOP_BEFORE_WRITE = os.path.join(FAULTS_DIR, "stop_before_write.c")


def build_preload(dest, source=REFUSE_WRITES):
    """Compiles a preload library into dest; None without a C compiler."""
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if compiler is None:
        return None
    out = os.path.join(dest, os.path.splitext(os.path.basename(source))[0] + ".so")
    subprocess.run([compiler, "-shared", "-fPIC", "-O1", "-o", out, source, "-ldl"], check=True)
    return out


def with_asan_options(environment, *options):
    """The environment with these AddressSanitizer options added to ASAN_OPTIONS."""
    environment = dict(environment)
    environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + "".join(
        ":" + option for option in options)
    return environment


def preload_env(library, **variables):
    """This process's environment with the preload library loaded and its variables set."""
    environment = dict(os.environ, LD_PRELOAD=library)
    # A sanitizer runtime wants to be first; the preload library only wraps libc.
    environment = with_asan_options(environment, "verify_asan_link_order=0")
    environment.update(variables)
    return environment
