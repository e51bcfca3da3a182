#!/usr/bin/env python3
"""The Debian packages that `dpkg-buildpackage -us -uc -b` makes from the
source tree (exported into a scratch folder, where the build's obj-*/ folder
and the .debs beside the tree stay): korqun (the interpreter in /usr/games,
the sample game, the desktop entry, icon and metainfo; no Python, no RE2)
and korqun-tools (korqun-check, korqun-test and, where Emscripten built the
page, korqun-web with the page's runtime, in /usr/bin; the authoring guide).
Their fields and layouts, lintian --pedantic with no error or warning, the
desktop entry and metainfo valid, hardened programs; installed into a
scratch root (dpkg --root as root, dpkg-deb -x otherwise), a player who
cannot write it plays `korqun lighthouse` from another folder with the saves
in the player's own state folder and nothing written under /usr, the tools
check, test and pack the installed sample, and dpkg --purge removes every
file."""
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
import hardening  # noqa: E402

ROOT = os.geteuid() == 0
TOOLS = ("dpkg-buildpackage", "dpkg-checkbuilddeps", "dh", "dpkg", "dpkg-deb")
PACKAGES = ("korqun", "korqun-tools")
METAINFO = "example.c_seed_ddc56ef9.korqun.metainfo.xml"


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


def source_files():
    """The source tree's files as a clone of it would hold them: tracked or
    new, never ignored (no build folders, no state files of a game played)."""
    try:
        listed = subprocess.run(["git", "-C", lib.SOURCE_DIR, "ls-files", "-z", "--cached",
                                 "--others", "--exclude-standard"], capture_output=True,
                                check=True).stdout.decode("utf-8").split("\0")
    except (OSError, subprocess.CalledProcessError):
        lib.require(False, "the source tree is no git checkout")
    return [name for name in listed if name and os.path.lexists(os.path.join(lib.SOURCE_DIR, name))]


def export_tree(dest):
    for rel in source_files():
        target = os.path.join(dest, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(lib.SOURCE_DIR, rel), target, follow_symlinks=False)


def listing(deb):
    """{path: (mode, owner)} of every entry of a .deb."""
    entries = {}
    for line in run_quietly(["dpkg-deb", "-c", deb]).splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        entries[path.lstrip(".").rstrip("/") or "/"] = (mode, owner)
    return entries


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = None
        if lib.SANITIZE:
            raise unittest.SkipTest("the packages are made from the ordinary build")
        missing = tool_missing(TOOLS)
        lib.require(not missing, f"{', '.join(missing)} missing (debhelper, dpkg-dev)")
        cls.scratch = tempfile.mkdtemp(prefix="korqun-deb-")
        os.chmod(cls.scratch, 0o755)
        tree = os.path.join(cls.scratch, "korqun")
        export_tree(tree)
        needs = subprocess.run(["dpkg-checkbuilddeps"], cwd=tree, capture_output=True, text=True)
        lib.require(needs.returncode == 0, needs.stderr.strip())
        environment = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={min(os.cpu_count() or 1, 8)}")
        run_quietly(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=environment)
        cls.version = project_version()
        arch = run_quietly(["dpkg", "--print-architecture"]).strip()
        cls.changes = os.path.join(cls.scratch, f"korqun_{cls.version}_{arch}.changes")
        cls.debs = {name: os.path.join(cls.scratch, f"{name}_{cls.version}_{arch}.deb")
                    for name in PACKAGES}
        cls.unpacked = os.path.join(cls.scratch, "unpacked")
        for deb in cls.debs.values():
            run_quietly(["dpkg-deb", "-x", deb, cls.unpacked])
        cls.web = os.path.exists(os.path.join(cls.unpacked, "usr/bin/korqun-web"))

    @classmethod
    def tearDownClass(cls):
        if cls.scratch is not None:
            shutil.rmtree(cls.scratch, True)

    def field(self, package, name):
        return run_quietly(["dpkg-deb", "-f", self.debs[package], name]).strip()

    def test_fields(self):
        with open(os.path.join(lib.SOURCE_DIR, "debian", "changelog")) as f:
            self.assertTrue(f.readline().startswith(f"korqun ({self.version}) "))
        self.assertTrue(os.path.exists(self.changes))
        for package, section in zip(PACKAGES, ("games", "devel")):
            self.assertEqual((self.field(package, "Version"), self.field(package, "Section")),
                             (self.version, section))
            depends = self.field(package, "Depends").split(", ")
            for library in ("libc6", "libstdc++6"):
                self.assertTrue(any(d.startswith(library + " (>= ") for d in depends), depends)
        player = self.field("korqun", "Depends")
        self.assertNotIn("python3", player)
        self.assertNotIn("libre2", player)
        tools = self.field("korqun-tools", "Depends").split(", ")
        self.assertTrue(any(d.startswith("libre2") for d in tools), tools)
        self.assertEqual("python3" in tools, self.web)
        self.assertEqual(self.field("korqun-tools", "Recommends"), "korqun")

    def test_layouts(self):
        man = "/usr/share/man/"
        expected = {
            "korqun": {"/usr/games/korqun", man + "man6/korqun.6.gz",
                       "/usr/share/applications/korqun.desktop",
                       "/usr/share/icons/hicolor/scalable/apps/korqun.svg",
                       "/usr/share/metainfo/" + METAINFO,
                       "/usr/share/doc/korqun/README.md.gz"}
            | {"/usr/share/games/korqun/" + rel for rel in lib.tracked_game_files()
               if rel.startswith("lighthouse/")},
            "korqun-tools": {"/usr/bin/korqun-check", "/usr/bin/korqun-test",
                             man + "man1/korqun-check.1.gz", man + "man1/korqun-test.1.gz",
                             "/usr/share/doc/korqun-tools/authoring.md.gz",
                             "/usr/share/doc/korqun-tools/lighthouse-map.svg"},
        }
        if self.web:
            runtime = os.listdir(os.path.join(lib.SOURCE_DIR, "web", "page"))
            expected["korqun-tools"] |= {"/usr/bin/korqun-web", man + "man1/korqun-web.1.gz"} | {
                "/usr/share/korqun/web/" + name
                for name in runtime + ["korqun.js", "korqun.wasm", "LICENSE.txt"]}
        programs = {"/usr/games/korqun", "/usr/bin/korqun-check", "/usr/bin/korqun-test",
                    "/usr/bin/korqun-web"}
        for package, files in expected.items():
            doc = f"/usr/share/doc/{package}/"
            files |= {doc + "copyright", doc + "changelog.gz"}
            entries = listing(self.debs[package])
            self.assertEqual({path for path, (mode, _) in entries.items()
                              if not mode.startswith("d")}, files)
            for path, (mode, owner) in entries.items():
                wanted = "drwxr-xr-x" if mode.startswith("d") else (
                    "-rwxr-xr-x" if path in programs else "-rw-r--r--")
                self.assertEqual((mode, owner), (wanted, "root/root"), path)
            with gzip.open(os.path.join(self.unpacked, doc.lstrip("/"), "changelog.gz")) as f:
                self.assertTrue(f.read().startswith(f"korqun ({self.version}) ".encode()))
            with open(os.path.join(self.unpacked, doc.lstrip("/"), "copyright")) as f, \
                    open(os.path.join(lib.SOURCE_DIR, "debian", "copyright")) as g:
                self.assertEqual(f.read(), g.read())
        for page in glob.glob(os.path.join(self.unpacked, "usr/share/man/man*/*.gz")):
            with gzip.open(page) as f, open(os.path.join(lib.SOURCE_DIR, "docs/man",
                                                         os.path.basename(page)[:-3]), "rb") as g:
                self.assertEqual(f.read(), g.read(), page)

    def test_lintian_pedantic_finds_no_error_or_warning(self):
        lib.require(shutil.which("lintian"), "lintian is missing")
        run = subprocess.run(["lintian", "--pedantic", "--tag-display-limit", "0", self.changes],
                             capture_output=True, text=True)
        tags = [line for line in run.stdout.splitlines() if re.match(r"^[EWIPXO]: ", line)]
        print("\n[ lintian ] " + ("; ".join(tags) or "no tags"), file=sys.stderr)
        self.assertEqual([tag for tag in tags if tag[0] in "EW"], [], run.stdout + run.stderr)

    def test_desktop_entry_icon_and_metainfo(self):
        missing = tool_missing(("desktop-file-validate", "appstreamcli"))
        lib.require(not missing, f"{', '.join(missing)} missing (desktop-file-utils, appstream)")
        share = os.path.join(self.unpacked, "usr/share")
        desktop = os.path.join(share, "applications", "korqun.desktop")
        metainfo = os.path.join(share, "metainfo", METAINFO)
        run_quietly(["desktop-file-validate", desktop])
        run_quietly(["appstreamcli", "validate", "--no-net", metainfo])
        with open(desktop) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual((entry["Terminal"], entry["Categories"], entry["Icon"]),
                         ("true", "Game;AdventureGame;", "korqun"))
        self.assertTrue(os.path.isfile(os.path.join(self.unpacked, "usr/games",
                                                    entry["Exec"].split()[0])))
        self.assertTrue(os.path.isfile(os.path.join(share, "icons/hicolor/scalable/apps",
                                                    entry["Icon"] + ".svg")))
        with open(metainfo) as f:
            self.assertIn('<launchable type="desktop-id">korqun.desktop</launchable>', f.read())

    def test_the_programs_are_hardened(self):
        lib.require(hardening.tool(), "hardening-check (devscripts) is missing")
        programs = [os.path.join(self.unpacked, path) for path in
                    ("usr/games/korqun", "usr/bin/korqun-check", "usr/bin/korqun-test")]
        checked = hardening.run(programs, cfprotection=hardening.cet_marks_possible("c++"))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_installed_games_play_for_a_player_who_cannot_write_them(self):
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
            run_quietly(dpkg + ["-i", *self.debs.values()])
            player = lib.AS_NOBODY
        else:
            for deb in self.debs.values():
                run_quietly(["dpkg-deb", "-x", deb, root])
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
        environment = {"PATH": f"{usr}/bin:{usr}/games:/usr/bin:/bin", "HOME": home,
                       "XDG_DATA_DIRS": os.path.join(usr, "share")}
        korqun = os.path.join(usr, "games", "korqun")
        sample = os.path.join(usr, "share/games/korqun/lighthouse")

        def run(*command, typed=None):
            return lib.run(player + list(command), typed, cwd=work, env=environment)

        first = run(korqun, "lighthouse", typed=b"\n\n\n\nsave one\nquit\n")
        self.assertEqual((first.returncode, first.stderr), (0, b""), first.stdout[-800:])
        self.assertIn(b"`The Light on Skerry Rock` loaded successfully.", first.stdout)
        self.assertIn(b"Game saved as ONE.\n", first.stdout)
        again = run(korqun, "lighthouse", typed=b"\n\n\n\nload one\ninv\nquit\n")
        self.assertNotIn(b"Savegame not found", again.stdout)
        self.assertIn(b"You are carrying: kitbag.\n", again.stdout)
        saves = glob.glob(os.path.join(home, ".local/state/korqun/lighthouse-*/SAVES"))
        self.assertEqual(len(saves), 1)
        self.assertEqual(sorted(os.listdir(saves[0])), ["ONE.inv", "ONE.sav", "ONE.tim"])
        listed = run(korqun, "--list")
        self.assertIn(f"lighthouse\tThe Light on Skerry Rock\t{sample}\n".encode(), listed.stdout)

        # The tools of the other package work on the installed sample.
        checked = run(os.path.join(usr, "bin/korqun-check"), sample)
        self.assertEqual((checked.returncode, checked.stdout), (0, b"no problems found\n"),
                         checked.stderr)
        tested = run(os.path.join(usr, "bin/korqun-test"), os.path.join(sample, "WALKTHROUGH.txt"))
        self.assertEqual(tested.returncode, 0, tested.stdout[-800:] + tested.stderr)
        if self.web:
            page = os.path.join(work, "page")
            packed = run(os.path.join(usr, "bin/korqun-web"), sample, page)
            self.assertEqual(packed.returncode, 0, packed.stderr)
            self.assertTrue(os.path.isfile(os.path.join(page, "korqun.wasm")))
        self.assertEqual(lib.files_under(usr), installed)  # nothing written under /usr
        if ROOT:
            run_quietly(dpkg + ["--purge", *PACKAGES])
            self.assertEqual(lib.files_under(usr), {})


if __name__ == "__main__":
    unittest.main()
