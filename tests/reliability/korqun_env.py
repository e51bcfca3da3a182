"""What the reliability and fault tests share beyond the test library: the
fixture games, their scratch folders, the environment of the preload library
that refuses or records file changes, and readers of the files the
interpreter writes (state files, saved games, commit marks)."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

FIXTURES = os.path.join(lib.SOURCE_DIR, "tests", "reliability", "games")
STALE_INVENTORY = b"stale\r\n"
STALE_TIMERS = b"99 stale\r\n"


def scratch_root():
    """A scratch folder on a memory file system when there is one."""
    base = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    return tempfile.mkdtemp(prefix="korqun-rel-", dir=base)


def copy_game(dest, name="vault", stale=True):
    """A fresh copy of a fixture game in dest; stale state files as an earlier run leaves them."""
    folder = os.path.join(dest, name)
    shutil.copytree(os.path.join(FIXTURES, name), folder)
    if stale:
        with open(os.path.join(folder, "inv.qun"), "wb") as f:
            f.write(STALE_INVENTORY)
        with open(os.path.join(folder, "tim.qun"), "wb") as f:
            f.write(STALE_TIMERS)
    return folder


def shim_env(shim, mode, prefix, **extra):
    """The environment of the preload library built from lib.REFUSE_WRITES:
    in this mode, for the files under prefix."""
    return lib.preload_env(shim, KORQUN_REFUSE_MODE=mode,
                           KORQUN_REFUSE_PREFIX=os.path.realpath(prefix), **extra)


def is_temporary(path):
    """A temporary or a commit mark: in the game folder or SAVES, a name that starts with tmp."""
    return os.path.basename(path).startswith("tmp") or path.endswith(".tmp")


def state_files(folder, temporaries=False):
    """The files the interpreter writes (state files and saved games), by their
    path in the game folder; with temporaries, the temporaries and commit marks too."""
    files = {}
    names = os.listdir(folder) if temporaries else []
    for name in ["inv.qun", "tim.qun"] + [n for n in names if n.startswith("tmp")]:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    saves = os.path.join(folder, "SAVES")
    if os.path.isdir(saves):
        for name in sorted(os.listdir(saves)):
            if not temporaries and is_temporary(name):
                continue
            with open(os.path.join(saves, name), "rb") as f:
                files["SAVES/" + name] = f.read()
    return files


MARK_HEADER = b"Kor-QUN renames\r\n"
MARK_END = b"end\r\n"
# Each group's temporaries and the ends of their targets' names: the state
# files' targets are fixed, a saved game's are NAME + end with one NAME.
GROUP_TARGETS = {"": {"tmpinv": "inv.qun", "tmptim": "tim.qun"},
                 "SAVES/": {"SAVES/tmpinv": ".inv", "SAVES/tmptim": ".tim", "SAVES/tmpsav": ".sav"}}


def mark_renames(mark, folder):
    """The renames a whole commit mark lists, or None: each name as
    "<length> <name>\\r\\n", each of the group's temporaries at most once to
    its own target (a saved game's three, of one NAME)."""
    if mark is None or not mark.startswith(MARK_HEADER):
        return None
    rest = mark[len(MARK_HEADER):]
    names = []
    while rest != MARK_END:
        length, blank, rest = rest.partition(b" ")
        if not blank or not length.isdigit() or rest[int(length):int(length) + 2] != b"\r\n":
            return None
        names.append(rest[:int(length)].decode("latin-1"))
        rest = rest[int(length) + 2:]
    renames = list(zip(names[0::2], names[1::2]))
    targets = GROUP_TARGETS[folder]
    sources = [f for f, _ in renames]
    if len(names) % 2 or not renames or len(set(sources)) != len(sources):
        return None
    if folder and len(renames) != len(targets):
        return None
    bases = set()
    for source, target in renames:
        end = targets.get(source)
        if end is None or not target.startswith(folder) or not target.endswith(end):
            return None
        base = target[len(folder):len(target) - len(end)]
        if (any(c in base for c in "/\\:\0") if folder else base != ""):
            return None
        bases.add(base)
    return renames if len(bases) == 1 else None


def settled(files):
    """The files as the next start of the game leaves them: the renames of a
    whole commit mark carried out, temporaries and marks gone."""
    files = dict(files)
    for folder in ("", "SAVES/"):
        for source, target in mark_renames(files.get(folder + "tmpmark"), folder) or []:
            if source in files:
                files[target] = files.pop(source)
    return {path: content for path, content in files.items() if not is_temporary(path)}


def read_snapshots(record_dir):
    """The snapshots the preload library recorded, in order: a list of dicts."""
    snapshots = []
    for name in sorted(os.listdir(record_dir)):
        with open(os.path.join(record_dir, name), "rb") as f:
            data = f.read()
        files = {}
        pos = 0
        while pos < len(data):
            end = data.index(b"\n", pos)
            path = data[pos:end].decode()
            end2 = data.index(b"\n", end + 1)
            size = int(data[end + 1:end2])
            files[path] = data[end2 + 1:end2 + 1 + size]
            pos = end2 + 1 + size
        snapshots.append(files)
    return snapshots


def tree(root):
    """Every file and folder under root with its content (a FIFO or another
    entry that is no file, which cannot be read, as b"<special>")."""
    listing = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames:
            listing[os.path.relpath(os.path.join(dirpath, name), root) + "/"] = None
        for name in filenames:
            path = os.path.join(dirpath, name)
            if not os.path.isfile(path) and not os.path.islink(path):
                listing[os.path.relpath(path, root)] = b"<special>"
                continue
            with open(path, "rb") as f:
                listing[os.path.relpath(path, root)] = f.read()
    return listing
