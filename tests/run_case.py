#!/usr/bin/env python3
"""Runs one transcript case: a folder holding game folders, `input` (the typed
lines) and `expected` (the plain back end's transcript). The case is copied to
a scratch folder first, so the games' writes never touch the source tree.
Optional files: `expected_files` lists `path` lines followed by the expected
content of that file after the run, between lines `<<<` and `>>>` (each line
is expected with a CR LF end); `absent` lists paths that must not exist afterwards;
`exit_status` holds the expected exit status (0 when missing; for every row of a
table case); `sample_games` names game folders of games/, one a line, that are
copied into the case as the repository holds them, so that a case can play a
sample game without a copy of its own.

A `same_state` file holds rows `N LINES`: after typed line N of `input`, the
game's inventory and timer files (the game folder is the first typed line) must
equal, byte for byte, those of a run that typed only LINES, a comma-separated
list of line numbers and ranges of `input` (such as 1-4,9). Both runs end at
the end of their input.

A case folder with a `rows` file is a table of cases that differ in one line:
each row names itself, a file of the case, a line number and the line that
takes its place (a JSON string), and `run_case.py CASE ROW` runs the case with
that line replaced against `expected.ROW`. Arguments that begin with "-" are
passed to the interpreter. Usage: run_case.py CASE [ROW] [OPTION]..."""
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import korqun_testlib as lib  # noqa: E402


def fail(message):
    print(message)
    sys.exit(1)


def read_expected_files(path):
    expected = {}
    with open(path, encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        name = lines[i].strip()
        i += 1
        if not name:
            continue
        if lines[i] != "<<<":
            fail(f"expected_files: '<<<' after {name}")
        i += 1
        body = []
        while lines[i] != ">>>":
            body.append(lines[i])
            i += 1
        i += 1
        expected[name] = "".join(line + "\r\n" for line in body)
    return expected


def read_rows(case):
    """{row name: (path, line number, new line)} of a table case."""
    rows = {}
    with open(os.path.join(case, "rows"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, path, number, text = line.rstrip("\n").split(" ", 3)
            rows[name] = (path, int(number), json.loads(text).encode("latin-1"))
    return rows


def replace_line(path, number, text):
    """Replaces line `number` (from 1) of the file, keeping its line end."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    old = lines[number - 1]
    lines[number - 1] = text + (b"\r" if old.endswith(b"\r") else b"")
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


STATE_FILES = ("inv.qun", "tim.qun")


def copy_case(case, work):
    """The case's files in work, with the sample games it names."""
    shutil.copytree(case, work, symlinks=True)
    names = os.path.join(case, "sample_games")
    if os.path.exists(names):
        with open(names, encoding="utf-8") as f:
            wanted = f.read().split()
        lib.copy_games(work, wanted)


def picked_lines(lines, numbers):
    """The typed lines that a list such as 1-4,9 names (numbers from 1)."""
    picked = []
    for part in numbers.split(","):
        first, _, last = part.partition("-")
        picked += lines[int(first) - 1:int(last or first)]
    return picked


def state_after(case, typed_lines):
    """The state files after a run of the case that typed only these lines."""
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "case")
        copy_case(case, work)
        lib.play(work, b"".join(typed_lines), timeout=100)
        folder = os.path.join(work, typed_lines[0].strip().decode("latin-1"))
        state = {}
        for name in STATE_FILES:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    state[name] = f.read()
        return state


def check_same_state(case, typed):
    lines = typed.splitlines(keepends=True)
    with open(os.path.join(case, "same_state"), encoding="utf-8") as f:
        for row in f:
            if not row.strip() or row.startswith("#"):
                continue
            after, numbers = row.split()
            undone = state_after(case, lines[:int(after)])
            never = state_after(case, picked_lines(lines, numbers))
            if undone != never:
                fail(f"same_state: after line {after} the state files are {undone!r}, "
                     f"after lines {numbers} alone {never!r}")


def main():
    case = sys.argv[1]
    rest = sys.argv[2:]
    arguments = [a for a in rest if a.startswith("-")]
    rows = [a for a in rest if not a.startswith("-")]
    row = rows[0] if rows else None
    status_file = os.path.join(case, "exit_status")
    expected_status = 0
    if os.path.exists(status_file):
        with open(status_file) as f:
            expected_status = int(f.read())
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "case")
        copy_case(case, work)
        expected_name = "expected"
        if row is not None:
            path, number, text = read_rows(case)[row]
            replace_line(os.path.join(work, path), number, text)
            expected_name = "expected." + row
        with open(os.path.join(work, "input"), "rb") as f:
            typed = f.read()
        run = lib.play(work, typed, *arguments, timeout=100)
        if run.returncode != expected_status:
            fail(f"exit status {run.returncode}, expected {expected_status}\n"
                 f"{run.stderr.decode('latin-1')}")
        with open(os.path.join(case, expected_name), "rb") as f:
            expected = f.read()
        if run.stdout != expected:
            import difflib
            diff = difflib.unified_diff(
                expected.decode("latin-1").splitlines(), run.stdout.decode("latin-1").splitlines(),
                "expected", "actual", lineterm="")
            fail("transcript differs:\n" + "\n".join(diff))
        files = os.path.join(case, "expected_files")
        if os.path.exists(files):
            for name, content in read_expected_files(files).items():
                path = os.path.join(work, name)
                if not os.path.exists(path):
                    fail(f"{name} missing")
                with open(path, "rb") as f:
                    actual = f.read().decode("latin-1")
                if actual != content:
                    fail(f"{name}: expected {content!r}, got {actual!r}")
        absent = os.path.join(case, "absent")
        if os.path.exists(absent):
            with open(absent) as f:
                for name in f.read().split():
                    if os.path.exists(os.path.join(work, name)):
                        fail(f"{name} should not exist")
        if os.path.exists(os.path.join(case, "same_state")):
            check_same_state(case, typed)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
