#!/usr/bin/env python3
"""The authoring guide's whole game, taken from docs/authoring.md itself so
that the guide cannot go stale: korqun-check finds nothing in it, its
walkthrough passes, and the CHKITEM pitfall the guide shows gives the
checker's message that the guide quotes."""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

GUIDE = os.path.join(lib.SOURCE_DIR, "docs", "authoring.md")


def guide():
    with open(GUIDE, encoding="utf-8") as f:
        return f.read()


def whole_game(text):
    """Each "#### `lantern/PATH`" heading and the fenced block after it."""
    files = dict(re.findall(r"^#### `(lantern/[^`]+)`\n\n```\n(.*?)^```$", text, re.M | re.S))
    return {path: content.splitlines() for path, content in files.items()}


def marked_block(text, mark):
    """The fenced block after the comment <!-- mark -->."""
    found = re.search(r"^<!-- %s -->\n\n?```\n(.*?)^```$" % re.escape(mark), text, re.M | re.S)
    if not found:
        raise AssertionError("no block marked %r in the guide" % mark)
    return found.group(1).splitlines()


class Guide(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-guide-")
        self.files = whole_game(guide())

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_tool(self, *args):
        result = lib.run(list(args), cwd=self.scratch)
        return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")

    def test_the_whole_game_is_sound_and_its_walkthrough_passes(self):
        self.assertEqual(sorted(self.files), [
            "lantern/SAVES/README.txt", "lantern/WALKTHROUGH.txt", "lantern/act.qun",
            "lantern/int.qun", "lantern/rooms/cellar.rm", "lantern/rooms/garden.rm",
            "lantern/rooms/shed.rm"])
        lib.write_game(self.scratch, self.files)
        self.assertEqual(self.run_tool(lib.CHECKER, "--notes", "lantern"),
                         (0, "no problems found\n", ""))
        status, out, err = self.run_tool(lib.TESTER, "lantern/WALKTHROUGH.txt")
        self.assertEqual((status, err), (0, ""), out)
        self.assertTrue(out.endswith("3 tests passed\n"), out)

    def test_the_chkitem_pitfall_gives_the_message_the_guide_quotes(self):
        text = guide()
        block = marked_block(text, "pitfall: the shed's TAKE LANTERN block")
        message = marked_block(text, "pitfall: what korqun-check says")
        shed = self.files["lantern/rooms/shed.rm"]
        start = shed.index("@TAKE LANTERN")
        end = shed.index("END", start) + 1
        self.files["lantern/rooms/shed.rm"] = shed[:start] + block + shed[end:]
        lib.write_game(self.scratch, self.files)
        status, out, _ = self.run_tool(lib.CHECKER, "lantern")
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), message)


if __name__ == "__main__":
    unittest.main()
