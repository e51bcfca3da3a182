#!/usr/bin/env python3
"""Runs the web page's tests with node: the browser tests (every *.test.mjs
here but page_scripts.test.mjs and offline.test.mjs: packed games in headless
Chromium), with --offline the page installed and played offline
(offline.test.mjs), or with --scripts the page's scripts alone.

What they need may be missing on a developer's machine (Emscripten, node,
Chromium): then the test says what is missing and exits 77, which CTest
reports as skipped. In CI (CI=true) a missing piece fails the test instead.
The browser test's node packages (tests/web/package-lock.json) are no such
piece: where the page and Chromium are there, the test installs them itself
with `npm ci --prefix tests/web` when they are missing or older than the
lock file, and fails, naming that command, when it cannot."""
import fcntl
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
import korqun_testlib as lib  # noqa: E402

SKIPPED = 77


def missing(what):
    """Like lib.require, but for CTest, which takes exit status 77 as a skip."""
    if lib.CI:
        print(f"web test: {what} (required in CI)", file=sys.stderr)
        sys.exit(1)
    print(f"web test skipped: {what}")
    sys.exit(SKIPPED)


def fail(what):
    print(f"web test: {what}", file=sys.stderr)
    sys.exit(1)


def install_packages():
    """Installs the locked node packages unless they are there and as new as
    the lock file; one test at a time (on the lock file's own lock), as two
    builds of one source tree may run it at once."""
    lock_file = os.path.join(HERE, "package-lock.json")
    installed = os.path.join(HERE, "node_modules", ".package-lock.json")

    def current():
        return (os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core"))
                and os.path.isfile(installed)
                and os.path.getmtime(installed) >= os.path.getmtime(lock_file))

    if current():
        return
    with open(lock_file, "rb") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        if current():
            return
        npm = shutil.which("npm")
        step = "npm ci --prefix tests/web"
        if npm is None:
            fail(f"the browser test's node packages are not installed and npm is not found: "
                 f"install npm, then run {step}")
        print(f"web test: installing the browser test's node packages ({step})", flush=True)
        done = subprocess.run([npm, "ci", "--prefix", HERE, "--no-audit", "--no-fund"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0 or not current():
            sys.stdout.write(done.stdout.decode("utf-8", "replace"))
            fail(f"{step} failed (exit status {done.returncode}); run it by hand to see why")


def main():
    scripts = "--scripts" in sys.argv[1:]
    node = shutil.which("node")
    if node is None:
        missing("node not found")
    if not scripts:
        if not os.path.isfile(os.path.join(lib.WEB_DIR, "lighthouse", "index.html")):
            missing(f"no packed sample game in {lib.WEB_DIR}: "
                    "Emscripten's emcmake was not found when the build was configured")
        if not (os.environ.get("KORQUN_CHROMIUM") or shutil.which("chromium")
                or shutil.which("chromium-browser")):
            missing("chromium not found on PATH (or name it in KORQUN_CHROMIUM)")
        install_packages()
    if scripts:
        chosen = ["page_scripts.test.mjs"]
    elif "--offline" in sys.argv[1:]:
        chosen = ["offline.test.mjs"]
    else:
        chosen = [name for name in sorted(os.listdir(HERE)) if name.endswith(".test.mjs")
                  and name not in ("page_scripts.test.mjs", "offline.test.mjs")]
    tests = [os.path.join(HERE, name) for name in chosen]
    sys.exit(subprocess.run([node, "--test", *tests]).returncode)


if __name__ == "__main__":
    main()
