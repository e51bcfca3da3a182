#!/usr/bin/env python3
"""korqun-web packs a game folder into a page: it checks the game first and
refuses one with problems unless --force, puts the game's title and the
interpreter's licence into the page and copies the page's runtime beside the
game's data with a manifest, icons and a service worker for play offline, or
writes all of it into one HTML file. It packs only what the interpreter
reads, within its limits and never through a link, and writes nothing until
the page is whole. A stand-in runtime is used, so these tests need no
browser build."""
import base64
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

PACKER = ["python3", lib.KORQUN_WEB]
MIB = 1 << 20
# A stand-in licence with a "--", which would end an HTML comment.
LICENCE = "A licence -- of sorts.\n"


def licence_comment(page):
    """The licence comment after the page's doctype, or None."""
    match = re.match(r"<!doctype html>\n<!--\n(.*?)-->\n", page, re.S)
    return match and match.group(1)


def pack_sizes(data):
    """The paths a game pack holds, folders with a trailing "/", and the
    size of each file (None for a folder), in the pack's order."""
    assert data.startswith(b"KQPACK1\n")
    at, sizes = 8, {}
    while at < len(data):
        name_length, data_length = struct.unpack_from("<II", data, at)
        at += 8
        name = data[at:at + name_length].decode("utf-8")
        at += name_length
        if data_length == 0xFFFFFFFF:
            sizes[name + "/"] = None
        else:
            sizes[name] = data_length
            at += data_length
    assert at == len(data), "the pack ends inside its last file"
    return sizes


def pack_paths(data):
    return list(pack_sizes(data))


class KorqunWeb(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-web-")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(self.runtime)
        for name, text in (("korqun.js", "export default 1;\n"), ("korqun.wasm", "wasm"),
                           ("page.css", "body {}\n"),
                           ("main.js", "import run from './korqun.js';\nrun;\n"),
                           ("LICENSE.txt", LICENCE)):
            with open(os.path.join(self.runtime, name), "w") as f:
                f.write(text)
        # The templates of the page's manifest and service worker, as built.
        for name in ("manifest.webmanifest", "sw.js"):
            shutil.copyfile(os.path.join(lib.SOURCE_DIR, "web", "page", name),
                            os.path.join(self.runtime, name))
        with open(os.path.join(self.runtime, "index.html"), "w") as f:
            f.write("<!doctype html>\n<title>@TITLE@</title>\n<!-- page files -->\n"
                    '<meta name="theme-color" media="(prefers-color-scheme: light)" '
                    'content="#fbfbf8">\n<meta name="theme-color" media="(prefers-color-scheme: '
                    'dark)" content="#0c0c0c">\n<link rel="manifest" href="manifest.webmanifest">\n'
                    '<script src=main.js></script>\n'
                    "<!-- end of page files -->\n<!-- served only -->\n<p>serve me</p>\n"
                    "<!-- end of served only -->\n")
        self.game = lib.write_game(os.path.join(self.scratch, "mygame"), {
            "int.qun": [b"# comment lines do not count", b"[KORQUN]",
                        b"Tom & Jerry's <Caf\x82>\x1b]0;x\x07",
                        b"start", b"Hero", b"10"],
            "act.qun": [b"[ACTION]", b"@SING", b"SAY La.", b"END"],
            "rooms/start.rm": [b"[KORQUN ROOM]", b"Start", b"&DESC", b"A room.", b"%H"],
            "SAVES/": None})
        self.out = os.path.join(self.scratch, "page")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def pack(self, *extra, game=None, out=None):
        return lib.run([*PACKER, "--runtime", self.runtime, "--checker", lib.CHECKER, *extra,
                        game or self.game, out or self.out], text=True)

    def test_packs_a_clean_game_with_its_title(self):
        result = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["LICENSE.txt", "game.json", "game.pack", "icon-192.png", "icon-512.png",
                          "index.html", "korqun.js", "korqun.wasm", "main.js",
                          "manifest.webmanifest", "page.css", "sw.js"])
        with open(os.path.join(self.out, "LICENSE.txt"), encoding="utf-8") as f:
            notice = f.read()
        self.assertTrue(notice.startswith("The Kor-QUN interpreter in this page"), notice)
        self.assertTrue(notice.endswith("\n\n" + LICENCE), notice)
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            page = f.read()
        # The whole notice in a comment that nothing in it can end early.
        self.assertEqual(licence_comment(page), notice.replace("--", "- -"))
        # The title as the interpreter shows it, as korqun-check tells it.
        self.assertIn("-->\n<title>Tom &amp; Jerry&#x27;s &lt;Café&gt;^[]0;x^G</title>\n", page)
        with open(os.path.join(self.out, "game.json"), encoding="utf-8") as f:
            config = json.load(f)
        self.assertEqual(config["folder"], "mygame")
        self.assertEqual(config["title"], "Tom & Jerry's <Café>^[]0;x^G")
        self.assertIn("python3 -m http.server", result.stdout)

    def test_a_page_in_a_folder_installs_and_keeps_every_file_for_play_offline(self):
        def packed(title):
            lib.write_game(self.game, {"int.qun": [b"[KORQUN]", title, b"start", b"Hero", b"10"]})
            result = self.pack()
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(self.out, "manifest.webmanifest"), encoding="utf-8") as f:
                manifest = json.load(f)
            with open(os.path.join(self.out, "sw.js"), encoding="utf-8") as f:
                worker = f.read()
            version = re.search(r"^const VERSION = \"([0-9a-f]{16})\";$", worker, re.M).group(1)
            files = json.loads(re.search(r"^const FILES = (.*);$", worker, re.M).group(1))
            return manifest, version, files

        # The names a home screen shows: whole words from the start, at most
        # 12 characters; the folder's name where the title is empty.
        for title, name, short in [
                (b"The Light on Skerry Rock", "The Light on Skerry Rock", "The Light on"),
                (b"Lighthouse", "Lighthouse", "Lighthouse"),
                (b"Supercalifragilistic tale", "Supercalifragilistic tale", "Supercalifra"),
                (b"Caf\x82 \x1b[2J", "Café ^[[2J", "Café ^[[2J"),
                (b"", "mygame", "mygame")]:
            with self.subTest(title=title):
                manifest, version, files = packed(title)
                self.assertEqual((manifest["name"], manifest["short_name"]), (name, short))
        self.assertEqual({key: manifest[key] for key in ("start_url", "scope", "display",
                                                         "theme_color", "background_color")},
                         {"start_url": "./", "scope": "./", "display": "standalone",
                          "theme_color": "#fbfbf8", "background_color": "#fbfbf8"})
        self.assertEqual(manifest["user_preferences"]["color_scheme_dark"],
                         {"theme_color": "#0c0c0c", "background_color": "#0c0c0c"})
        for icon in manifest["icons"]:
            with open(os.path.join(self.out, icon["src"]), "rb") as f:
                data = f.read()
            width, height = struct.unpack(">II", data[16:24])
            self.assertEqual(f"{width}x{height}", icon["sizes"])
            at = data.index(b"IDAT")
            (length,) = struct.unpack(">I", data[at - 4:at])
            pixels = zlib.decompress(data[at + 4:at + 4 + length])
            self.assertEqual(len(pixels), height * (1 + 3 * width))
        self.assertEqual({icon["sizes"] for icon in manifest["icons"]}, {"192x192", "512x512"})
        # The worker keeps every file of the page, and the page itself as "./".
        self.assertEqual(files,
                         ["./"] + sorted(set(os.listdir(self.out)) - {"index.html", "sw.js"}))
        # Its version follows the page: the same game gives the same one, a
        # changed room another.
        self.assertEqual(packed(b"")[1], version)
        lib.write_game(self.game, {"rooms/start.rm": [b"[KORQUN ROOM]", b"Start", b"&DESC",
                                                       b"A new room.", b"%H"]})
        self.assertNotEqual(packed(b"")[1], version)

    def test_a_game_with_problems_is_packed_only_when_forced(self):
        lib.write_game(self.game, {"rooms/start.rm": [
            b"[KORQUN ROOM]", b"Start", b"&DESC", b"A room.", b"%H", b"[ACTION]", b"@GO",
            b"GOTO nowhere", b"END"]})
        refused = self.pack()
        self.assertEqual(refused.returncode, 1)
        self.assertIn("start.rm:8: ", refused.stderr)
        self.assertIn("--force", refused.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "game.pack")))
        forced = self.pack("--force")
        self.assertEqual(forced.returncode, 0, forced.stderr)
        self.assertIn("start.rm:8: ", forced.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.out, "game.pack")))

    def test_packs_only_what_the_interpreter_reads(self):
        extra = {
            "WALKTHROUGH.txt": b"* win\r\n> north\r\n", "notes.txt": b"ideas",
            ".hidden.rm": b"x", "inv.qun": b"lamp\r\n", "tmpinv": b"", "SAVES/A.sav": b" 0\r\n",
            "SAVES/A.inv": b"", "rooms/notes.txt": b"x", "rooms/.old.rm": b"x",
            "rooms/sub/deep.rm": b"[KORQUN ROOM]\r\n", "rooms/sub/.git/x.rm": b"x",
            "rooms/empty/readme": b"x", ".git/config": b"x", "rooms/b.rm": b"[KORQUN ROOM]\r\n",
            "rooms/a/b/c.rm": b"[KORQUN ROOM]\r\n",
        }
        lib.write_game(self.game, extra)
        # What is no plain file is left out and named, its name made harmless.
        rooms = os.path.join(self.game, "rooms")
        os.symlink(os.path.join(rooms, "start.rm"), os.path.join(rooms, "c\x1b[2J.rm"))
        os.symlink(os.path.join(rooms, "sub"), os.path.join(rooms, "linked"))
        os.mkfifo(os.path.join(rooms, "fifo.rm"))
        expected = ["int.qun", "act.qun", "SAVES/", "rooms/", "rooms/b.rm", "rooms/start.rm",
                    "rooms/a/", "rooms/a/b/", "rooms/a/b/c.rm", "rooms/sub/", "rooms/sub/deep.rm"]
        left_out = [f"korqun-web: {rooms}/{name}: not a plain file, left out"
                    for name in ("c\\x1b[2J.rm", "fifo.rm")]
        listed = lib.run([*PACKER, "--list", self.game], text=True)
        self.assertEqual(listed.returncode, 0)
        self.assertEqual(listed.stdout.splitlines(), expected)
        self.assertEqual(listed.stderr.splitlines(), left_out)
        result = self.pack("--force")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines()[:2], left_out)
        with open(os.path.join(self.out, "game.pack"), "rb") as f:
            self.assertEqual(pack_paths(f.read()), expected)

    def test_a_page_in_one_file_holds_everything(self):
        # A title that would end the element that holds the game, were it not escaped.
        lib.write_game(self.game, {"int.qun": [b"[KORQUN]", b"</script><!-- A", b"start", b"Hero",
                                               b"10"]})
        page = os.path.join(self.scratch, "out", "game.html")
        result = self.pack("--single-file", out=page)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(os.path.dirname(page)), ["game.html"])
        with open(page, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("<style>\nbody {}\n</style>", text)
        self.assertIn("A licence - - of sorts.", licence_comment(text))
        self.assertNotIn("src=", text)
        self.assertNotIn("manifest", text)  # a file opened from the disk installs nothing
        self.assertNotIn("serve me", text)
        embedded = json.loads(re.search(
            r'<script type="application/json" id="korqun-embedded">(.*?)</script>', text).group(1))
        self.assertEqual(embedded["config"]["folder"], "mygame")
        self.assertEqual(embedded["config"]["title"], "</script><!-- A")
        self.assertEqual(base64.b64decode(embedded["wasm"]), b"wasm")
        self.assertEqual(pack_paths(base64.b64decode(embedded["pack"])),
                         ["int.qun", "act.qun", "SAVES/", "rooms/", "rooms/start.rm"])
        # The scripts as one module: main.js gets what korqun.js exports.
        script = re.search(r'<script type="module">\n(.*?)</script>', text, re.S).group(1)
        self.assertNotIn("import ", script)
        self.assertIn('const run = korqunModules["korqun.js"].default;', script)
        help_text = lib.run([*PACKER, "--help"], text=True).stdout
        self.assertIn("--single-file", help_text)
        self.assertIn("opened straight from the disk", " ".join(help_text.split()))

    def test_a_folder_name_that_is_not_utf8_is_refused_and_nothing_is_written(self):
        odd = os.path.join(os.fsencode(self.scratch), b"caf\xe9")
        os.rename(self.game, odd)
        os.makedirs(self.out)
        with open(os.path.join(self.out, "index.html"), "w") as f:
            f.write("the page from before")
        for extra in ((), ("--single-file",)):
            out = os.path.join(self.scratch, "one.html") if extra else self.out
            result = lib.run([*PACKER, "--runtime", self.runtime, "--checker", lib.CHECKER, *extra,
                              odd, out])
            stderr = result.stderr.decode("utf-8", "replace")
            self.assertEqual(result.returncode, 1, stderr)
            self.assertIn("the game folder's name is not UTF-8", stderr)
            self.assertNotIn("Traceback", stderr)
        self.assertEqual(sorted(os.listdir(self.scratch)), [b"caf\xe9".decode("utf-8",
                         "surrogateescape"), "page", "runtime"])
        self.assertEqual(os.listdir(self.out), ["index.html"])
        with open(os.path.join(self.out, "index.html")) as f:
            self.assertEqual(f.read(), "the page from before")

    def test_a_descriptor_that_is_no_plain_file_is_refused_and_nothing_is_read_through_it(self):
        outside = os.path.join(self.scratch, "outside.qun")
        with open(outside, "wb") as f:
            f.write(b"[KORQUN]\r\nSECRET LINE\r\nstart\r\nHero\r\n10\r\n")
        descriptor = os.path.join(self.game, "int.qun")
        cases = [
            ("a link to a file outside", lambda: os.symlink(outside, descriptor),
             "a symbolic link"),
            ("a FIFO", lambda: os.mkfifo(descriptor), "no plain file"),
            ("a folder", lambda: os.mkdir(descriptor), "a folder"),
        ]
        for name, make, kind in cases:
            with self.subTest(name):
                if os.path.isdir(descriptor) and not os.path.islink(descriptor):
                    os.rmdir(descriptor)
                else:
                    os.unlink(descriptor)
                make()
                for extra, out in (((), self.out),
                                   (("--single-file",), os.path.join(self.scratch, "one.html"))):
                    result = self.pack(*extra, out=out)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr, f"korqun-web: {descriptor}: the descriptor is "
                                     f"{kind}, and a page holds plain files only (nothing is "
                                     "read through a link)\n")
                    self.assertNotIn("SECRET", result.stdout)
                    self.assertFalse(os.path.exists(out))

    def sized(self, relative, size):
        """A file of the game that holds `size` zero bytes (on the disk, a hole)."""
        path = os.path.join(self.game, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.truncate(size)
        return path

    def assert_refused(self, message, *extra):
        """Refused with this message alone, before the check ran, and
        nothing written, in a folder or in one file."""
        for mode, out in (((), self.out), (("--single-file",), self.out + ".html")):
            result = self.pack(*extra, *mode, out=out)
            self.assertEqual((result.returncode, result.stderr),
                             (1, f"korqun-web: {message}\n"), mode)
            self.assertFalse(os.path.exists(out), mode)
            self.assertEqual([name for name in os.listdir(self.scratch) if name.startswith(".")],
                             [])

    def test_a_file_or_a_game_too_large_for_a_page_is_refused(self):
        limit = "16 MiB (16777216 bytes) a game file on a page may have"
        rooms = os.path.join(self.game, "rooms")

        def many_rooms():
            for i in range(100_000):
                open(os.path.join(rooms, f"r{i}.rm"), "wb").close()

        cases = [
            ("a room file of 16 MiB and a byte",
             lambda: self.sized("rooms/big.rm", 16 * MIB + 1),
             f"{rooms}/big.rm: 16777217 bytes, more than the {limit}"),
            ("a global action file of 100 MB",
             lambda: self.sized("act.qun", 100_000_000),
             f"{self.game}/act.qun: 100000000 bytes, more than the {limit}"),
            ("five rooms of 13 MiB",
             lambda: [self.sized(f"rooms/sub/big{i}.rm", 13 * MIB) for i in range(5)],
             f"{self.game}: the game's files take more than the 64 MiB (67108864 bytes) a "
             "page's game.pack may hold"),
            ("100,000 rooms beside the first", many_rooms,
             f"{self.game}: more than the 100,000 files and folders a page's game.pack may hold"),
        ]
        for name, make, message in cases:
            with self.subTest(name):
                lib.write_game(self.game, {"act.qun": [b"[ACTION]", b"@SING", b"SAY La.", b"END"]})
                shutil.rmtree(rooms)
                lib.write_game(self.game, {"rooms/start.rm": [
                    b"[KORQUN ROOM]", b"Start", b"&DESC", b"A room.", b"%H"]})
                make()
                self.assert_refused(message, "--force")

    def test_a_game_at_the_limits_is_packed_whole_in_little_memory(self):
        gnu_time = "/usr/bin/time"
        lib.require(os.access(gnu_time, os.X_OK), "GNU time is not installed")
        # 64 MiB less the pack's own bytes; every file is read at its size.
        sizes = [16 * MIB] * 3 + [16 * MIB - 600]
        for i, size in enumerate(sizes):
            self.sized(f"rooms/big{i}.rm", size)
        for mode, out in (((), self.out), (("--single-file",), self.out + ".html")):
            with self.subTest(mode=mode):
                peak = os.path.join(self.scratch, "peak")
                result = lib.run([gnu_time, "-f", "%M", "-o", peak, *PACKER, "--runtime",
                                  self.runtime, "--checker", lib.CHECKER, "--force", *mode,
                                  self.game, out], text=True)
                self.assertEqual(result.returncode, 0, result.stderr[-2000:])
                if mode:
                    with open(out, encoding="utf-8") as f:
                        page = f.read()
                    embedded = re.search(r'id="korqun-embedded">(.*?)</script>', page).group(1)
                    data = base64.b64decode(json.loads(embedded)["pack"])
                    del page, embedded
                else:
                    with open(os.path.join(out, "game.pack"), "rb") as f:
                        data = f.read()
                self.assertLessEqual(len(data), 64 * MIB)
                small = {name: os.path.getsize(os.path.join(self.game, name))
                         for name in ("int.qun", "act.qun", "rooms/start.rm")}
                self.assertEqual(pack_sizes(data), {
                    "int.qun": small["int.qun"], "act.qun": small["act.qun"], "SAVES/": None,
                    "rooms/": None, **{f"rooms/big{i}.rm": size for i, size in enumerate(sizes)},
                    "rooms/start.rm": small["rooms/start.rm"]})
                del data
                with open(peak) as f:
                    kib = int(f.read().split()[-1])
                print(f"[ korqun-web ] a pack of 64 MiB, {mode or 'a folder'}: peak {kib} KiB",
                      file=sys.stderr)
                if not lib.SANITIZE:  # the sanitized checker's own memory is no measure
                    self.assertLess(kib, 64 * 1024)

    def test_a_file_that_changes_while_the_page_is_made_is_never_packed_torn(self):
        # A "checker" that runs between the walk of the game and its packing.
        grower = os.path.join(self.scratch, "grower")
        with open(grower, "w") as f:
            f.write(f"#!/bin/sh\nprintf 'more' >> '{self.game}/rooms/start.rm'\n"
                    """echo '{"title": "", "summary": "no problems found", "findings": []}'\n""")
        os.chmod(grower, 0o755)
        for mode, out in (((), self.out), (("--single-file",), self.out + ".html")):
            result = lib.run([*PACKER, "--runtime", self.runtime, "--checker", grower, *mode,
                              self.game, out], text=True)
            self.assertEqual((result.returncode, result.stderr),
                             (1, f"korqun-web: {self.game}/rooms/start.rm: changed while the page "
                              "was made; pack it again\n"), mode)
            self.assertFalse(os.path.exists(out), mode)

    def test_a_page_packed_again_replaces_its_own_files_only(self):
        os.makedirs(self.out)
        for name in ("index.html", "mine.txt"):
            with open(os.path.join(self.out, name), "w") as f:
                f.write("old")
        result = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("mine.txt", os.listdir(self.out))
        self.assertFalse([name for name in os.listdir(self.out) if name.startswith(".")])
        with open(os.path.join(self.out, "index.html")) as f:
            self.assertIn("<title>", f.read())

    def test_the_manual_page_documents_every_option_of_the_help(self):
        help_text = lib.run([*PACKER, "--help"], text=True).stdout
        listed = help_text[help_text.index("\noptions:\n"):]
        options = set(re.findall(r"^  (-[\w-]+)(?:, (--[\w-]+))?", listed, re.M))
        options = {name for pair in options for name in pair if name}
        self.assertTrue({"--single-file", "--list", "--force", "-h", "--help"} <= options, options)
        with open(os.path.join(lib.SOURCE_DIR, "docs", "man", "korqun-web.1")) as f:
            manual = f.read().replace("\\-", "-")
        section = manual[manual.index(".SH OPTIONS\n"):manual.index(".SH EXIT STATUS")]
        items = " ".join(re.findall(r"^\.TP\n(.*)$", section, re.M))
        self.assertEqual(options, set(re.findall(r"-[\w-]+", items)))

    def test_usage_errors(self):
        cases = [
            (["--runtime", self.runtime, os.path.join(self.scratch, "none"), self.out], 2,
             "no such folder"),
            (["--runtime", self.scratch, self.game, self.out], 1, "not the page's runtime"),
            ([self.game], 2, "OUTDIR"),
            (["--list", self.game, self.out], 2, "--list takes only GAME"),
            (["--runtime", self.runtime, "--checker", "/bin/false", self.game, self.out], 1,
             "korqun-check could not check the game"),
        ]
        for args, status, message in cases:
            result = lib.run([*PACKER, *args], text=True)
            self.assertEqual(result.returncode, status, args)
            self.assertIn(message, result.stderr, args)


if __name__ == "__main__":
    unittest.main()
