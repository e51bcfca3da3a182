#!/usr/bin/env python3
"""Gathers the fixture games into the fuzz target's input format.

Each case folder under tests/cases/ (its game folders, the sample games it
names, and its typed input; one seed per row of a table case) and each game folder under games/ and tests/reliability/games/ (with a typed
input made from the labels its files answer) becomes one file in
fuzz/corpus/: the typed input, then every file of the game as
"\\n--8<--\\n" + path + "\\n" + content.
"""
import hashlib
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests",
                                "support"))
import korqun_testlib  # noqa: E402

SEPARATOR = b"\n--8<--\n"
CASE_FILES = {"input", "expected", "expected_files", "absent"}
MAX_FILE = 32 * 1024


def game_files(base, folders):
    files = []
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(base, folder)):
            for name in sorted(names):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, base)
                if os.path.getsize(path) <= MAX_FILE:
                    with open(path, "rb") as f:
                        files.append((rel, f.read()))
    return files


def encode(typed, files):
    out = typed
    for rel, content in files:
        out += SEPARATOR + rel.encode() + b"\n" + content
    return out


def rows(case):
    """The rows of a table case: name, path, line number, the line put there."""
    found = []
    with open(os.path.join(case, "rows"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, path, number, text = line.rstrip("\n").split(" ", 3)
                found.append((name, path, int(number), json.loads(text).encode("latin-1")))
    return found


def replace_line(content, number, text):
    lines = content.split(b"\n")
    lines[number - 1] = text + (b"\r" if lines[number - 1].endswith(b"\r") else b"")
    return b"\n".join(lines)


def labels(files):
    words = []
    for _, content in files:
        for line in content.split(b"\r\n"):
            m = re.match(rb"^@(.+)$", line)
            if m and m.group(1).lower() not in words:
                words.append(m.group(1).lower())
    return words


def played_input(folder, files):
    lines = [folder.encode(), b""]
    for word in labels(files):
        lines += [word, b"inv"]
    lines += [b"look", b"save s1", b"", b"load s1", b"inv", b"undo", b"undo", b"load old", b"save",
              b"load", b"undo", b"quit"]
    return b"\n".join(lines) + b"\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "fuzz", "corpus")
    os.makedirs(out_dir, exist_ok=True)
    seeds = {}
    cases = os.path.join(root, "tests", "cases")
    games_dir = os.path.join(root, "games")
    if os.path.isdir(cases):
        for case in sorted(os.listdir(cases)):
            base = os.path.join(cases, case)
            if not os.path.isdir(base) or not os.path.exists(os.path.join(base, "input")):
                continue
            with open(os.path.join(base, "input"), "rb") as f:
                typed = f.read()
            folders = [d for d in sorted(os.listdir(base)) if os.path.isdir(os.path.join(base, d))]
            files = game_files(base, folders)
            sample = os.path.join(base, "sample_games")
            if os.path.exists(sample):  # games of games/ that the case plays
                with open(sample, encoding="utf-8") as f:
                    names = f.read().split()
                tracked = set(korqun_testlib.tracked_game_files())
                files += [(rel, content) for rel, content in game_files(games_dir, names)
                          if rel.replace(os.sep, "/") in tracked]
            if not os.path.exists(os.path.join(base, "rows")):
                seeds["case-" + case] = encode(typed, files)
                continue
            for name, path, number, text in rows(base):
                patched = [(rel, replace_line(content, number, text) if rel == path else content)
                           for rel, content in files]
                row_typed = replace_line(typed, number, text) if path == "input" else typed
                seeds["case-" + case + "_" + name] = encode(row_typed, patched)
    for games in (os.path.join(root, "games"), os.path.join(root, "tests", "reliability", "games")):
        if not os.path.isdir(games):
            continue
        for folder in sorted(os.listdir(games)):
            if not os.path.exists(os.path.join(games, folder, "int.qun")):
                continue
            files = game_files(games, [folder])
            if games == os.path.join(root, "games"):  # not what a player left there
                tracked = set(korqun_testlib.tracked_game_files())
                files = [(rel, content) for rel, content in files
                         if rel.replace(os.sep, "/") in tracked]
            seeds["game-" + folder] = encode(played_input(folder, files), files)
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} seeds in {out_dir}", file=sys.stderr)


if __name__ == "__main__":
    main()
