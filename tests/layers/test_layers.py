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
    gamefiles              the game and its files
    files                  the file layer: the file system seam, the line reader, paths
    console/kept           what a kept game keeps of the screen, over any back end
    console/terminal, console/web, console/plain
                           the back ends, one for each medium
    console/text           what the back ends share
    console                the contract (console.h), the stop signals and the write loop

Inside gamefiles the files have an order too (FILE_ORDER): a header and its
.cpp file (a piece, named by the file's name without its extension) include
the headers of their own piece and of the pieces below it only. A test file
beside them stands above its folder's pieces: it may set up a whole game
around the piece it tests, but no more than its folder's layers allow.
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
# The pieces of a folder whose files are ordered, from the top.
FILE_ORDER = {
    "gamefiles": [
        ("undo", "load_game"),                      # UNDO, the start of a game
        ("state_files",),                           # the state files' one owner
        ("file_group", "state_folder"),             # the group install, the state folder
        ("game_file",),                             # the script line reader
        ("failure",),                               # Fail and the reactions' work
        ("debug_trace", "keyboard", "status_line"),
        ("game",),                                  # Game, the armed reaction
        ("transfer", "turn_history"),
        ("prompt_snapshot",),
        ("game_state", "play_watch"),
    ],
}
FILE_RANK = {folder: {piece: len(order) - i for i, level in enumerate(order) for piece in level}
             for folder, order in FILE_ORDER.items()}
INCLUDE = re.compile(r'^\s*#\s*include\s*"((.+)/([^"/]*))"', re.M)


def folders(src):
    """Every folder under src, as a path relative to it ("console/text")."""
    found = []
    for dirpath, dirnames, _ in os.walk(src):
        dirnames.sort()
        found += [os.path.relpath(os.path.join(dirpath, d), src) for d in dirnames]
    return sorted(found)


def sources(src, folder):
    """The names of the .h and .cpp files of a folder under src."""
    path_of = os.path.join(src, folder)
    return [name for name in sorted(os.listdir(path_of))
            if name.endswith((".h", ".cpp")) and os.path.isfile(os.path.join(path_of, name))]


def piece(name):
    """The piece a file of an ordered folder belongs to: "game" for game.h
    and game.cpp; None for a test file."""
    stem = os.path.splitext(name)[0]
    return None if stem.endswith("_test") else stem


def upward_in_folder(folder, name, included_name):
    """Whether a file of an ordered folder includes a header of its folder
    that lies above its own piece or beside it."""
    ranks = FILE_RANK.get(folder)
    own = piece(name)
    if ranks is None or own is None:
        return False  # an unordered folder, or a test file
    other = piece(included_name)
    return other != own and (other not in ranks or own not in ranks or
                             ranks[other] >= ranks[own])


def violations(src):
    """(file, what it includes) for every include that does not point down:
    the included folder, or inside an ordered folder the included header."""
    found = []
    for folder in folders(src):
        for name in sources(src, folder):
            path = os.path.join(src, folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for header, included, included_name in INCLUDE.findall(text):
                if included == folder:
                    if upward_in_folder(folder, name, included_name):
                        found.append((os.path.relpath(path, src), header))
                    continue
                if included not in RANK:
                    continue  # no folder of src (test support)
                if folder not in RANK or RANK[included] >= RANK[folder]:
                    found.append((os.path.relpath(path, src), included))
    return found


def unplaced(src):
    return [d for d in folders(src) if d not in RANK]


def unplaced_files(src):
    """The files of an ordered folder whose piece has no place in its order."""
    return [os.path.join(folder, name) for folder in FILE_ORDER
            if os.path.isdir(os.path.join(src, folder))
            for name in sources(src, folder)
            if piece(name) is not None and piece(name) not in FILE_RANK[folder]]


class LayerTest(unittest.TestCase):
    def test_every_folder_has_its_place(self):
        self.assertEqual(unplaced(os.path.join(lib.SOURCE_DIR, "src")), [],
                         "a new folder of src/ needs its place in LAYERS")

    def test_every_file_of_an_ordered_folder_has_its_place(self):
        self.assertEqual(unplaced_files(os.path.join(lib.SOURCE_DIR, "src")), [],
                         "a new file of gamefiles/ needs its place in FILE_ORDER")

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
            # Inside gamefiles: down, its own piece and a test's set-up pass; up
            # and sideways are found.
            write("gamefiles/game.h", '#include "gamefiles/turn_history.h"\n')
            write("gamefiles/game.cpp", '#include "gamefiles/game.h"\n'
                                        '#include "gamefiles/debug_trace.h"\n')
            write("gamefiles/transfer.h", '#include "gamefiles/turn_history.h"\n')
            write("gamefiles/turn_history_test.cpp", '#include "gamefiles/state_files.h"\n')
            self.assertEqual(violations(scratch), [
                ("console/text/status_row.h", "console/plain"),
                ("console/web/web_console.cpp", "console/terminal"),
                ("gamefiles/game.cpp", "gamefiles/debug_trace.h"),
                ("gamefiles/status_line.cpp", "rooms"),
                ("gamefiles/transfer.h", "gamefiles/turn_history.h"),
                ("script/block_commands.cpp", "saves"),
            ])
            write("web/main.cpp", '#include "shell/driver.h"\n')
            self.assertEqual(unplaced(scratch), ["web"])
            write("gamefiles/saved_turns.cpp", '#include "gamefiles/game.h"\n')
            self.assertEqual(unplaced_files(scratch), ["gamefiles/saved_turns.cpp"])
        finally:
            shutil.rmtree(scratch)


if __name__ == "__main__":
    unittest.main()
