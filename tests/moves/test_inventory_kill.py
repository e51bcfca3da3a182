"""A kill at any moment of a burst of item changes leaves the inventory file
whole: it always holds one of the states that the commands lead through."""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

# Many long items, so that every change rewrites a file of some size.
ITEMS = [f"item {n:02}" + " of some length" * 4 for n in range(40)]
COMMANDS = 6_000
KILLS = 30


def write_game(folder):
    actions = []
    for item in ITEMS:
        actions += [f"@GET {item.upper()}", f"ITEM {item}", "You take it.", "You have it already.",
                    "END", f"@DROP {item.upper()}", f"RMITEM {item}", "END"]
    lib.write_game(os.path.join(folder, "g"), {
        "int.qun": ["[KORQUN]", "Burst", "hall", "Hero", "0"],
        "rooms/hall.rm": ["[KORQUN ROOM]", "Hall", "&DESC", "A hall.", "%H", "[ACTION]", *actions],
    })


def make_script(rng):
    """The typed lines and every inventory file content they lead through."""
    typed = ["g", ""]
    inventory = []
    states = {b""}
    for _ in range(COMMANDS):
        item = rng.choice(ITEMS)
        if rng.random() < 0.6:
            typed.append("get " + item)
            if item not in inventory:
                inventory.append(item)
        else:
            typed.append("drop " + item)
            inventory = [held for held in inventory if held != item]
        states.add(lib.crlf(*inventory))
    return typed, states, lib.crlf(*inventory)


class InventoryKillTest(unittest.TestCase):
    def test_a_kill_never_leaves_the_inventory_missing_or_cut(self):
        seed = random.randrange(1 << 30)
        rng = random.Random(seed)
        typed, states, final = make_script(rng)
        with tempfile.TemporaryDirectory() as work:
            write_game(work)
            script = os.path.join(work, "input")
            with open(script, "w") as f:
                f.write("\n".join(typed) + "\n")
            inventory = os.path.join(work, "g", "inv.qun")

            def start():
                # The file exists, empty, before the game starts, as after a load.
                with open(inventory, "wb"):
                    pass
                with open(script, "rb") as stdin:
                    return subprocess.Popen([lib.KORQUN], cwd=work, stdin=stdin,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

            began = time.monotonic()
            whole = start()
            _, err = whole.communicate(timeout=500)
            duration = time.monotonic() - began
            self.assertEqual(whole.returncode, 0, err.decode("latin-1"))
            with open(inventory, "rb") as f:
                self.assertEqual(f.read(), final)

            for kill in range(KILLS):
                run = start()
                time.sleep(rng.uniform(0.02, 1.0) * duration)
                run.send_signal(signal.SIGKILL)
                run.communicate(timeout=60)
                where = f"seed {seed}, kill {kill}"
                self.assertTrue(os.path.exists(inventory), "inventory missing: " + where)
                with open(inventory, "rb") as f:
                    content = f.read()
                self.assertTrue(content in states,
                                f"inventory cut: {where}: ends in {content[-100:]!r}")


if __name__ == "__main__":
    unittest.main()
