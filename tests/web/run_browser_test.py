#!/usr/bin/env python3
"""Runs the web page's tests with node: the browser tests (every *.test.mjs
here but page_scripts.test.mjs and offline.test.mjs: packed games in headless
Chromium), with --offline the page installed and played offline
(offline.test.mjs), or with --scripts the page's scripts alone.

What they need may be missing on a developer's machine (Emscripten, node,
playwright-core and axe-core from `npm ci --prefix tests/web`, Chromium):
then the test says what is missing and exits 77, which CTest reports as
skipped. In CI (CI=true) a missing piece fails the test instead."""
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


def main():
    scripts = "--scripts" in sys.argv[1:]
    node = shutil.which("node")
    if node is None:
        missing("node not found")
    if not scripts:
        if not os.path.isfile(os.path.join(lib.WEB_DIR, "lighthouse", "index.html")):
            missing(f"no packed sample game in {lib.WEB_DIR}: "
                    "Emscripten's emcmake was not found when the build was configured")
        if not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
            missing("playwright-core not installed: npm ci --prefix tests/web")
        if not (os.environ.get("KORQUN_CHROMIUM") or shutil.which("chromium")
                or shutil.which("chromium-browser")):
            missing("chromium not found on PATH (or name it in KORQUN_CHROMIUM)")
        if not os.path.isdir(os.path.join(HERE, "node_modules", "axe-core")):
            missing("axe-core not installed: npm ci --prefix tests/web")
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
