#!/usr/bin/env python3
"""The Debian package that `cpack -G DEB` makes in the build folder: its name
and control fields (dependencies from the programs), its layout (korqun in
/usr/games, the tools in /usr/bin, the sample game in
/usr/share/games/korqun/lighthouse with no state files or saved games, the
manual pages gzipped, the documents with a copyright file and
changelog.Debian.gz), no lintian errors, and, installed into a scratch root
(dpkg --root as root, dpkg-deb -x otherwise), a player who cannot write it
plays `korqun lighthouse` from another folder with the saves in the player's
own state folder and nothing written under /usr; dpkg --purge then removes
every file."""
import glob
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

ROOT = os.geteuid() == 0
TOOLS = ("cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "file")


def tool_missing(names):
    return [name for name in names if shutil.which(name) is None]


def project_version():
    with open(os.path.join(lib.SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(korqun VERSION ([0-9.]+)", f.read())[1]


def run_quietly(command, **options):
    """Runs a command; its output is shown only when it fails."""
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = None
        if lib.SANITIZE:
            raise unittest.SkipTest("the package is made from the ordinary build")
        missing = tool_missing(TOOLS)
        lib.require(not missing, f"{', '.join(missing)} missing")
        cls.scratch = tempfile.mkdtemp(prefix="korqun-deb-")
        os.chmod(cls.scratch, 0o755)
        out = os.path.join(cls.scratch, "out")
        run_quietly(["cpack", "-G", "DEB", "-B", out], cwd=lib.BUILD_DIR)
        debs = glob.glob(os.path.join(out, "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.web = os.path.isdir(os.path.join(lib.WEB_DIR, "runtime"))

    @classmethod
    def tearDownClass(cls):
        if cls.deb is not None:
            shutil.rmtree(cls.scratch, True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_name_fields_and_layout(self):
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                              check=True).stdout.strip()
        version = project_version() + "-1"
        self.assertEqual(os.path.basename(self.deb), f"korqun_{version}_{arch}.deb")
        self.assertEqual((self.field("Package"), self.field("Version"), self.field("Section")),
                         ("korqun", version, "games"))
        depends = self.field("Depends")
        for library in ("libc6", "libstdc++6"):
            self.assertRegex(depends, rf"(^|, ){re.escape(library)} \(>= ")
        self.assertEqual("python3" in depends.split(", "), self.web)

        listing = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        entries = {}
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            entries[path.lstrip(".")] = (mode, owner)
        files = {path for path, (mode, _) in entries.items() if not mode.startswith("d")}
        programs = {"/usr/games/korqun", "/usr/bin/korqun-check", "/usr/bin/korqun-test"}
        doc = "/usr/share/doc/korqun/"
        expected = programs | {doc + "README.md", doc + "copyright", doc + "changelog.Debian.gz"}
        expected |= {doc + os.path.basename(p) for p in glob.glob(os.path.join(lib.SOURCE_DIR, "docs", "*.md"))
                     + glob.glob(os.path.join(lib.SOURCE_DIR, "docs", "*.svg"))}
        pages = ["man6/korqun.6", "man1/korqun-check.1", "man1/korqun-test.1"]
        if self.web:
            programs.add("/usr/bin/korqun-web")
            pages.append("man1/korqun-web.1")
            expected |= {"/usr/bin/korqun-web"} | {
                "/usr/share/korqun/web/" + name
                for name in os.listdir(os.path.join(lib.WEB_DIR, "runtime"))}
        expected |= {f"/usr/share/man/{page}.gz" for page in pages}
        expected |= {"/usr/share/games/korqun/" + rel for rel in lib.tracked_game_files()
                     if rel.startswith("lighthouse/")}
        self.assertEqual(files, expected)
        self.assertNotIn("/usr/share/games/korqun/lighthouse/inv.qun", files)
        for path, (mode, owner) in entries.items():
            wanted = "drwxr-xr-x" if mode.startswith("d") else (
                "-rwxr-xr-x" if path in programs else "-rw-r--r--")
            self.assertEqual((mode, owner), (wanted, "root/root"), path)

        unpacked = os.path.join(self.scratch, "unpacked")
        subprocess.run(["dpkg-deb", "-x", self.deb, unpacked], check=True)
        with gzip.open(os.path.join(unpacked, "usr/share/doc/korqun/changelog.Debian.gz")) as f:
            self.assertTrue(f.read().startswith(f"korqun ({version}) ".encode()))
        for page in pages:
            with gzip.open(os.path.join(unpacked, "usr/share/man", page + ".gz")) as f, \
                    open(os.path.join(lib.SOURCE_DIR, "docs/man", os.path.basename(page)), "rb") as g:
                self.assertEqual(f.read(), g.read(), page)

    def test_lintian_finds_no_errors(self):
        lib.require(shutil.which("lintian"), "lintian is missing")
        run = subprocess.run(["lintian", "--no-tag-display-limit", self.deb],
                             capture_output=True, text=True)
        tags = [line for line in run.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        print("\n[ lintian ] " + ("; ".join(tags) or "no tags"), file=sys.stderr)
        self.assertEqual([tag for tag in tags if tag.startswith("E: ")], [], run.stdout)

    def test_an_installed_game_plays_for_a_player_who_cannot_write_it(self):
        root = os.path.join(self.scratch, "root")
        os.mkdir(root)
        if ROOT:
            # A dpkg database of its own: the scratch root knows no other
            # package, so the dependencies are taken as met.
            for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates"):
                os.makedirs(os.path.join(root, folder))
            for name in ("status", "available"):
                open(os.path.join(root, "var/lib/dpkg", name), "w").close()
            dpkg = ["dpkg", "--root=" + root, "--force-depends", "--force-script-chrootless"]
            run_quietly(dpkg + ["-i", self.deb])
            player = lib.AS_NOBODY
        else:
            subprocess.run(["dpkg-deb", "-x", self.deb, root], check=True)
            for top, folders, names in os.walk(os.path.join(root, "usr")):
                for name in folders + names:
                    path = os.path.join(top, name)
                    os.chmod(path, stat.S_IMODE(os.lstat(path).st_mode) & ~0o222)
            player = []
        usr = os.path.join(root, "usr")
        installed = lib.files_under(usr)
        home = os.path.join(self.scratch, "home")
        work = os.path.join(self.scratch, "work")
        for folder in (home, work):
            os.mkdir(folder)
            if ROOT:
                shutil.chown(folder, "nobody", "nogroup")
        environment = {"PATH": "/usr/bin:/bin", "HOME": home,
                       "XDG_DATA_DIRS": os.path.join(usr, "share")}
        korqun = os.path.join(usr, "games", "korqun")

        def play(typed):
            return lib.run(player + [korqun, "lighthouse"], typed, cwd=work, env=environment)

        first = play(b"\n\n\n\nsave one\nquit\n")
        self.assertEqual((first.returncode, first.stderr), (0, b""), first.stdout[-800:])
        self.assertIn(b"`The Light on Skerry Rock` loaded successfully.", first.stdout)
        self.assertIn(b"Game saved as ONE.\n", first.stdout)
        again = play(b"\n\n\n\nload one\ninv\nquit\n")
        self.assertNotIn(b"Savegame not found", again.stdout)
        self.assertIn(b"You are carrying: kitbag.\n", again.stdout)
        saves = glob.glob(os.path.join(home, ".local/state/korqun/lighthouse-*/SAVES"))
        self.assertEqual(len(saves), 1)
        self.assertEqual(sorted(os.listdir(saves[0])), ["ONE.inv", "ONE.sav", "ONE.tim"])
        listed = lib.run(player + [korqun, "--list"], cwd=work, env=environment, text=True,
                         check=True).stdout
        self.assertIn(f"lighthouse\tThe Light on Skerry Rock\t{usr}/share/games/korqun/lighthouse\n",
                      listed)
        self.assertEqual(lib.files_under(usr), installed)  # nothing written under /usr
        if ROOT:
            run_quietly(dpkg + ["--purge", "korqun"])
            self.assertEqual(lib.files_under(usr), {})


if __name__ == "__main__":
    unittest.main()
