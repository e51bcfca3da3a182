"""Copies of the sample games as the repository holds them. Playing a game
from the source tree leaves state files and saved games in games/; the tests
never see them: they copy only the files the repository tracks."""
import fnmatch
import os
import shutil
import subprocess

SOURCE = os.environ.get("KORQUN_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAMES = os.path.join(SOURCE, "games")


def tracked_game_files():
    """The files under games/ that the repository tracks, relative to games/."""
    try:
        listed = subprocess.run(["git", "-C", GAMES, "ls-files", "-z", "."], capture_output=True,
                                check=True).stdout.decode("utf-8").split("\0")
        files = [name for name in listed if name]
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    # Not a checkout: all but what games/.gitignore names as written by play.
    with open(os.path.join(GAMES, ".gitignore")) as f:
        ignored = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    files = []
    for top, _, names in os.walk(GAMES):
        for name in names:
            rel = os.path.relpath(os.path.join(top, name), GAMES).replace(os.sep, "/")
            if not any(fnmatch.fnmatch(rel, pattern) for pattern in ignored):
                files.append(rel)
    return files


def copy_games(dest):
    """games/ as the repository holds it, copied to dest (created); returns dest."""
    for rel in tracked_game_files():
        target = os.path.join(dest, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(GAMES, rel), target)
    return dest
