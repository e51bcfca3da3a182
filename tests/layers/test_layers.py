#!/usr/bin/env python3
"""The folders of src/ are layers that point down only: a file under src/X
includes headers of X and of the layers below X, never of a layer above it
or of another folder at X's own level. Test files beside the code obey the
same rule. The console's folders are layers of their own. From the top:

    walkthrough, checker   the tools for game authors: korqun-test, korqun-check
    shell                  the interpreter's start-up and driver
    rooms
    script, saves
    state
    gamefiles
    files
    console/kept           what a kept game keeps of the screen, over any back end
    console/terminal, console/web, console/plain
                           the back ends, one for each medium
    console/text           what the back ends share
    console                the contract (console.h), the stop signals and the write loop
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
    ("files",),
    ("console/kept",),
    ("console/terminal", "console/web", "console/plain"),
    ("console/text",),
    ("console",),
]
RANK = {folder: len(LAYERS) - i for i, level in enumerate(LAYERS) for folder in level}
INCLUDE = re.compile(r'^\s*#\s*include\s*"(.+)/[^"/]*"', re.M)


def folders(src):
    """Every folder under src, as a path relative to it ("console/text")."""
    found = []
    for dirpath, dirnames, _ in os.walk(src):
        dirnames.sort()
        found += [os.path.relpath(os.path.join(dirpath, d), src) for d in dirnames]
    return sorted(found)


def violations(src):
    """(file, included folder) for every include that does not point down."""
    found = []
    for folder in folders(src):
        path_of = os.path.join(src, folder)
        for name in sorted(os.listdir(path_of)):
            path = os.path.join(path_of, name)
            if not name.endswith((".h", ".cpp")) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if included == folder or included not in RANK:
                    continue  # its own folder, or no folder of src (test support)
                if folder not in RANK or RANK[included] >= RANK[folder]:
                    found.append((os.path.relpath(path, src), included))
    return found


def unplaced(src):
    return [d for d in folders(src) if d not in RANK]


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
            write("console/text/status_row.h", '#include "console/console.h"\n'
                                               '#include "console/plain/writer.h"\n')
            write("console/web/web_console.cpp", '#include "console/text/status_row.h"\n'
                                                 '#include "console/terminal/lines.h"\n')
            write("console/plain/writer.cpp", '#include "console/plain/writer.h"\n')
            self.assertEqual(violations(scratch), [
                ("console/text/status_row.h", "console/plain"),
                ("console/web/web_console.cpp", "console/terminal"),
                ("gamefiles/status_line.cpp", "rooms"),
                ("script/block_commands.cpp", "saves"),
            ])
            write("web/main.cpp", '#include "shell/driver.h"\n')
            self.assertEqual(unplaced(scratch), ["web"])
        finally:
            shutil.rmtree(scratch)


if __name__ == "__main__":
    unittest.main()
