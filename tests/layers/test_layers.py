#!/usr/bin/env python3
"""The folders of src/ are layers that point down only: a file under src/X
includes headers of X and of the layers below X, never of a layer above it
or of another folder at X's own level. Test files beside the code obey the
same rule. From the top:

    walkthrough, checker   the tools for game authors: korqun-test, korqun-check
    shell                  the interpreter's start-up and driver
    rooms
    script, saves
    state
    gamefiles
    console
"""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

LAYERS = [
    ("walkthrough", "checker"),
    ("shell",),
    ("rooms",),
    ("script", "saves"),
    ("state",),
    ("gamefiles",),
    ("console",),
]
RANK = {folder: len(LAYERS) - i for i, level in enumerate(LAYERS) for folder in level}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.M)


def violations(src):
    """(file, included folder) for every include that does not point down."""
    found = []
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)):
            continue
        for dirpath, _, names in os.walk(os.path.join(src, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    if included == folder or included not in RANK:
                        continue  # its own folder, or no folder of src (test support)
                    if folder not in RANK or RANK[included] >= RANK[folder]:
                        found.append((os.path.relpath(path, src), included))
    return found


def unplaced(src):
    return [d for d in sorted(os.listdir(src))
            if os.path.isdir(os.path.join(src, d)) and d not in RANK]


class LayerTest(unittest.TestCase):
    def test_every_folder_has_its_place(self):
        self.assertEqual(unplaced(os.path.join(lib.SOURCE_DIR, "src")), [],
                         "a new folder of src/ needs its place in LAYERS")

    def test_no_include_points_up(self):
        self.assertEqual(violations(os.path.join(lib.SOURCE_DIR, "src")), [])

    def test_an_upward_or_sideways_include_is_found(self):
        scratch = tempfile.mkdtemp()
        try:
            def write(path, text):
                os.makedirs(os.path.dirname(os.path.join(scratch, path)), exist_ok=True)
                with open(os.path.join(scratch, path), "w") as f:
                    f.write(text)
            write("state/timers.cpp", '#include "state/timers.h"\n#include "gamefiles/game.h"\n')
            write("state/timers_test.cpp", '#include "support/test_game.h"\n')
            write("gamefiles/status_line.cpp", '#include "console/console.h"\n'
                                               '  #  include "rooms/enter_room.h"\n')
            write("script/block_commands.cpp", '#include "saves/save_game.h"\n')
            write("console/console.h", "#include <string>\n")
            self.assertEqual(violations(scratch), [
                ("gamefiles/status_line.cpp", "rooms"),
                ("script/block_commands.cpp", "saves"),
            ])
            write("web/main.cpp", '#include "shell/driver.h"\n')
            self.assertEqual(unplaced(scratch), ["web"])
        finally:
            shutil.rmtree(scratch)


if __name__ == "__main__":
    unittest.main()
