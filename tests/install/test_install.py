#!/usr/bin/env python3
"""cmake --install puts in place, in the layout of the Debian packages under
its prefix, the programs (korqun in games/, the tools in bin/, the web page
and korqun-web too when the build made them), every manual page of docs/man
gzipped, the documents with the licence, the desktop entry with its icon and
metainfo, and the sample game in share/games/korqun as the repository holds
it (no state files or saved games left by a game played from the source
tree)."""
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402


class InstallTest(unittest.TestCase):
    def test_install_puts_everything_in_place(self):
        lib.require(shutil.which("cmake"), "cmake is missing")
        prefix = tempfile.mkdtemp(prefix="korqun-install-")
        self.addCleanup(shutil.rmtree, prefix, True)
        lighthouse = os.path.join(lib.GAMES, "lighthouse")
        left = [os.path.join(lighthouse, "inv.qun"), os.path.join(lighthouse, "SAVES", "MINE.sav")]
        for path in left:  # as a player leaves them
            if os.path.exists(path):
                self.skipTest(f"{path} exists")
        for path in left:
            with open(path, "wb") as f:
                f.write(b"x\r\n")
            self.addCleanup(os.remove, path)
        subprocess.run(["cmake", "--install", lib.BUILD_DIR, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        installed = {os.path.relpath(os.path.join(top, name), prefix)
                     for top, _, names in os.walk(prefix) for name in names}
        expected = {"games/korqun", "bin/korqun-check", "bin/korqun-test",
                    "share/doc/korqun/README.md", "share/doc/korqun/LICENSE",
                    "share/applications/korqun.desktop",
                    "share/icons/hicolor/scalable/apps/korqun.svg",
                    "share/metainfo/example.c_seed_ddc56ef9.korqun.metainfo.xml"}
        expected |= {"share/doc/korqun/" + os.path.basename(p)
                     for p in glob.glob(os.path.join(lib.SOURCE_DIR, "docs", "*.md"))
                     + glob.glob(os.path.join(lib.SOURCE_DIR, "docs", "*.svg"))}
        runtime = os.path.join(lib.WEB_DIR, "runtime")
        if os.path.isdir(runtime):
            expected.add("bin/korqun-web")
            expected |= {"share/korqun/web/" + name for name in os.listdir(runtime)}
        web = "bin/korqun-web" in expected
        for page in glob.glob(os.path.join(lib.SOURCE_DIR, "docs", "man", "*.[16]")):
            if web or os.path.basename(page) != "korqun-web.1":
                expected.add(f"share/man/man{page[-1]}/{os.path.basename(page)}.gz")
        expected |= {"share/games/korqun/" + rel for rel in lib.tracked_game_files()
                     if rel.startswith("lighthouse/")}
        self.assertIn("share/man/man6/korqun.6.gz", expected)
        self.assertEqual(installed, expected)
        for program in ("games/korqun", "bin/korqun-check", "bin/korqun-test"):
            self.assertTrue(os.access(os.path.join(prefix, program), os.X_OK))
        with gzip.open(os.path.join(prefix, "share/man/man6/korqun.6.gz")) as page, \
                open(os.path.join(lib.SOURCE_DIR, "docs/man/korqun.6"), "rb") as source:
            self.assertEqual(page.read(), source.read())


if __name__ == "__main__":
    unittest.main()
