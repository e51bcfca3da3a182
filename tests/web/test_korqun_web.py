#!/usr/bin/env python3
"""korqun-web packs a game folder into a page: it checks the game first and
refuses one with problems unless --force, puts the game's title into the
page and copies the page's runtime beside the game's data. A stand-in
runtime is used, so these tests need no browser build."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("KORQUN_SOURCE_DIR",
                        os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("KORQUN_BUILD_DIR", os.path.join(SOURCE, "build"))
KORQUN_WEB = os.path.join(SOURCE, "web", "korqun-web")
CHECKER = os.path.join(BUILD, "src", "checker", "korqun-check")


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))


class KorqunWeb(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-web-")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(self.runtime)
        for name in ("korqun.js", "korqun.wasm", "main.js"):
            with open(os.path.join(self.runtime, name), "w") as f:
                f.write(name)
        with open(os.path.join(self.runtime, "index.html"), "w") as f:
            f.write("<title>@TITLE@</title>")
        self.game = os.path.join(self.scratch, "mygame")
        write(os.path.join(self.game, "int.qun"),
              [b"# comment lines do not count", b"[KORQUN]", b"Tom & Jerry's <Caf\x82>",
               b"start", b"Hero", b"10"])
        write(os.path.join(self.game, "act.qun"), [b"[ACTION]", b"@SING", b"SAY La.", b"END"])
        write(os.path.join(self.game, "rooms", "start.rm"),
              [b"[KORQUN ROOM]", b"Start", b"&DESC", b"A room.", b"%H"])
        os.makedirs(os.path.join(self.game, "SAVES"))
        self.out = os.path.join(self.scratch, "page")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def pack(self, *extra, game=None):
        return subprocess.run(
            ["python3", KORQUN_WEB, "--runtime", self.runtime, "--checker", CHECKER, *extra,
             game or self.game, self.out],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)

    def test_packs_a_clean_game_with_its_title(self):
        result = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["game.json", "game.pack", "index.html", "korqun.js", "korqun.wasm",
                          "main.js"])
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "<title>Tom &amp; Jerry&#x27;s &lt;Café&gt;</title>")
        with open(os.path.join(self.out, "game.json"), encoding="utf-8") as f:
            config = json.load(f)
        self.assertEqual(config["folder"], "mygame")
        self.assertEqual(config["title"], "Tom & Jerry's <Café>")
        self.assertIn("python3 -m http.server", result.stdout)

    def test_a_game_with_problems_is_packed_only_when_forced(self):
        write(os.path.join(self.game, "rooms", "start.rm"),
              [b"[KORQUN ROOM]", b"Start", b"&DESC", b"A room.", b"%H", b"[ACTION]", b"@GO",
               b"GOTO nowhere", b"END"])
        refused = self.pack()
        self.assertEqual(refused.returncode, 1)
        self.assertIn("start.rm:8: ", refused.stderr)
        self.assertIn("--force", refused.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "game.pack")))
        forced = self.pack("--force")
        self.assertEqual(forced.returncode, 0, forced.stderr)
        self.assertIn("start.rm:8: ", forced.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.out, "game.pack")))

    def test_usage_errors(self):
        cases = [
            (["--runtime", self.runtime, os.path.join(self.scratch, "none"), self.out], 2,
             "no such folder"),
            (["--runtime", self.scratch, self.game, self.out], 1, "not the page's runtime"),
            ([self.game], 2, "usage"),
        ]
        for args, status, message in cases:
            result = subprocess.run(["python3", KORQUN_WEB, *args], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(result.returncode, status, args)
            self.assertIn(message, result.stderr, args)


if __name__ == "__main__":
    unittest.main()
