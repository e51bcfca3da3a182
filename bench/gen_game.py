#!/usr/bin/env python3
"""Writes a large synthetic game, a script of typed lines for it, and the plan
of file work that the floor program carries out for the same script.

The script is chosen by simulating the game's state as the interpreter keeps
it (current room, inventory, running timers, step count, saved games), so that
every typed command hits a real label and the plan holds exactly the file
operations that each turn has to make. After a run, the inventory and timer
files of the interpreter's copy and of the floor's copy must be equal.

Usage: gen_game.py OUT_DIR [--rooms N] [--scale K] [--lines N] [--seed S]
  OUT_DIR/game/big       the game folder (CR LF line ends)
  OUT_DIR/input          the typed lines (game name, key, commands)
  OUT_DIR/plan           one file operation per line, for bench/floor
  OUT_DIR/startup_input  the typed lines up to the first prompt only
"""

import argparse
import os
import random

GAME = "big"
GEMS = 600  # item pool; the inventory grows to at most MAX_INVENTORY of them
MAX_INVENTORY = 500
MAX_TIMERS = 200
GLOBAL_TIMER_NAMES = 1000
ROOM_TIMERS_PER_ROOM = 20
TIMERS_PER_BELL = 20
SAVE_NAMES = ["SLOT1", "SLOT2", "SLOT3", "SLOT4"]


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def room_name(index):
    return "r%04d" % index


def gem(index):
    return "gem%04d" % index


class Room:
    def __init__(self, index, rooms, scale, rng):
        self.index = index
        self.name = room_name(index)
        self.takes = {}  # label -> gem
        self.drops = {}
        self.checks = {}
        self.exits = {}  # label -> room name
        self.waits = {}  # label -> room timer name
        self.examines = []
        blocks = []
        for k in range(40 * scale):
            label = "@TAKE G%d" % k
            item = gem(rng.randrange(GEMS))
            self.takes[label] = item
            blocks.append([label, "ITEM " + item, "You pick up the %s." % item,
                           "You already carry the %s." % item, "END"])
        for k in range(40 * scale):
            label = "@DROP G%d" % k
            item = gem(rng.randrange(GEMS))
            self.drops[label] = item
            blocks.append([label, "RMITEM " + item, "SAY You put it down, if you had it.",
                           "SAY The floor is dusty.", "END"])
        for k in range(30 * scale):
            label = "@GO EXIT%d" % k
            target = room_name(rng.randrange(rooms))
            self.exits[label] = target
            blocks.append([label, "SAY You walk on.", "SCORE 1", "GOTO " + target, "END"])
        for k in range(30 * scale):
            label = "@CHECK G%d" % k
            item = gem(rng.randrange(GEMS))
            self.checks[label] = item
            blocks.append([label, "CHKITEM 1 " + item, "SAY It glitters in your bag.",
                           "SAY You look around.", "END"])
        for k in range(ROOM_TIMERS_PER_ROOM * scale):
            label = "@WAIT T%d" % k
            name = "rt%d" % k
            self.waits[label] = name
            blocks.append([label, "TIMER 03 " + name, "SAY You wait a moment.",
                           "SAY Time passes.", "END"])
        for k in range(140 * scale):
            label = "@EXAMINE THING%d" % k
            self.examines.append(label)
            blocks.append([label, "SAY It is an ordinary thing, number %d." % k,
                           "SAY Nothing about it is remarkable.", "END"])
        rng.shuffle(blocks)
        self.blocks = blocks
        self.timer_blocks = [["&rt%d" % k, "SAY A bell rings in %s." % self.name,
                              "SAY It falls silent.", "END"]
                             for k in range(ROOM_TIMERS_PER_ROOM * scale)]

    def lines(self, total):
        head = ["[KORQUN ROOM]", "Chamber %d" % self.index, "&DESC"]
        desc = ["The chamber %d is long and low; its walls are lined with shelves, "
                "and line %d of its tale goes on." % (self.index, k)
                for k in range(40 * (total // 2000 or 1))]
        body = ["%H", "[ACTION]"]
        for block in self.blocks:
            body.extend(block)
        body.append("[TIMER]")
        for block in self.timer_blocks:
            body.extend(block)
        out = head + desc + body
        filler = 0
        while len(out) < total:  # notes after the last block, scanned by every miss
            out.append("A note scratched into the wall, number %d." % filler)
            filler += 1
        return out


def global_actions(total, rng):
    sings = []
    arms = {}
    blocks = []
    for k in range(300):
        label = "@SING SONG%d" % k
        sings.append(label)
        blocks.append([label, "SAY You sing song %d." % k, "SAY The echo answers.", "END"])
    timer_names = ["$g%04d" % k for k in range(GLOBAL_TIMER_NAMES)]
    for k in range(100):
        label = "@ARM BELL%d" % k
        names = rng.sample(timer_names, TIMERS_PER_BELL)
        arms[label] = [(name, rng.randrange(60, 100)) for name in names]
        blocks.append([label] + ["TIMER %02d %s" % (turns, name) for name, turns in arms[label]]
                      + ["SAY Somewhere, clockwork starts to tick.", "END"])
    out = []
    for block in blocks:
        out.extend(block)
    out.append("[TIMER]")
    for name in timer_names:
        out.extend(["&" + name, "SAY Bell %s rings out." % name, "END"])
    filler = 0
    while len(out) < total:
        out.append("A margin note, number %d." % filler)
        filler += 1
    return out, sings, arms


class Simulation:
    """The game state as the interpreter keeps it, and the plan it implies."""

    def __init__(self, rooms, first):
        self.rooms = rooms
        self.room = first
        self.inventory = []  # file order
        self.timers = []  # (due, name), file order
        self.step = 0
        self.saves = {}
        self.plan = []

    def op(self, *fields):
        self.plan.append("\t".join(str(f) for f in fields))

    def has(self, item):
        self.op("H", item)
        return item in self.inventory

    def set_timer(self, turns, name):
        if any(n == name for _, n in self.timers):
            self.op("S", name, "-")
            return
        due = self.step + turns
        line = "%02d %s" % (due, name)
        self.op("S", name, line)
        self.timers.append((due, name))

    def remove_timers(self, name):
        if name == "all":
            self.op("X")
            self.timers = [(d, n) for d, n in self.timers if n.startswith("$")]
        else:
            self.op("Y", name)
            self.timers = [(d, n) for d, n in self.timers if n != name]

    def tick(self):
        fired = set()
        while True:
            due = [(d, n) for d, n in self.timers if d == self.step and n not in fired]
            if not due:
                self.op("TS")
                break
            _, name = due[0]
            self.op("TF", name, "G" if name.startswith("$") else "R")
            fired.add(name)
            self.timers = [(d, n) for d, n in self.timers if n != name]  # part of "TF"
        self.op("TC")  # closes the global action file if this tick opened it

    def enter(self, room):
        self.room = room
        self.op("E", room)

    def goto(self, room):
        self.op("C")
        self.remove_timers("all")
        self.enter(room)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--rooms", type=int, default=1000)
    parser.add_argument("--scale", type=int, default=1, help="room files this many times longer")
    parser.add_argument("--lines", type=int, default=20000, help="typed command lines")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    folder = os.path.join(args.out, "game", GAME)
    os.makedirs(os.path.join(folder, "rooms"), exist_ok=True)
    os.makedirs(os.path.join(folder, "SAVES"), exist_ok=True)
    with open(os.path.join(folder, "int.qun"), "wb") as f:
        f.write(crlf(["[KORQUN]", "Benchmark Halls", room_name(0), "Walker", "30000"]))
    rooms = {}
    for index in range(args.rooms):
        room = Room(index, args.rooms, args.scale, rng)
        rooms[room.name] = room
        with open(os.path.join(folder, "rooms", room.name + ".rm"), "wb") as f:
            f.write(crlf(room.lines(2000 * args.scale)))
    act_lines, sings, arms = global_actions(5000, rng)
    with open(os.path.join(folder, "act.qun"), "wb") as f:
        f.write(crlf(act_lines))

    sim = Simulation(rooms, room_name(0))
    sim.op("G")
    sim.enter(room_name(0))
    typed = []
    kinds = (["take"] * 30 + ["drop"] * 6 + ["go"] * 12 + ["examine"] * 12 + ["check"] * 8
             + ["wait"] * 5 + ["sing"] * 5 + ["arm"] * 10 + ["inv"] * 3 + ["look"] * 3
             + ["save"] * 2 + ["load"] * 1 + ["unknown"] * 2)
    most_items = most_timers = 0
    for _ in range(args.lines):
        room = rooms[sim.room]
        kind = rng.choice(kinds)
        if kind == "take" and len(sim.inventory) >= MAX_INVENTORY:
            kind = "drop"
        if kind == "arm" and len(sim.timers) + TIMERS_PER_BELL > MAX_TIMERS:
            kind = "sing"
        if kind == "wait" and len(sim.timers) + 1 > MAX_TIMERS:
            kind = "examine"
        if kind == "load" and not sim.saves:
            kind = "save"
        if kind == "take":
            label = rng.choice(list(room.takes))
        elif kind == "drop":
            held = [l for l, item in room.drops.items() if item in sim.inventory]
            label = rng.choice(held or list(room.drops))
        elif kind == "go":
            label = rng.choice(list(room.exits))
        elif kind == "examine":
            label = rng.choice(room.examines)
        elif kind == "check":
            label = rng.choice(list(room.checks))
        elif kind == "wait":
            label = rng.choice(list(room.waits))
        elif kind == "sing":
            label = rng.choice(sings)
        elif kind == "arm":
            label = rng.choice(list(arms))
        elif kind == "unknown":
            label = "@DANCE WILDLY %d" % rng.randrange(1000)
        elif kind == "save":
            label = "SAVE " + rng.choice(SAVE_NAMES)
        elif kind == "load":
            label = "LOAD " + sim.last_save  # the game saved last
        else:
            label = kind.upper()
        line = label[1:].lower() if label.startswith("@") else label.lower()
        typed.append(line)

        sim.op("T")
        sim.step += 1
        most_items = max(most_items, len(sim.inventory))
        most_timers = max(most_timers, len(sim.timers))
        sim.tick()
        if kind == "look":
            continue
        if kind == "inv":
            sim.op("I")
            continue
        if kind == "save":
            name = label[5:]
            sim.op("V", name)
            sim.saves[name] = (list(sim.inventory), list(sim.timers), sim.step, sim.room)
            sim.last_save = name
            continue
        if kind == "load":
            name = label[5:]
            inventory, timers, step, saved_room = sim.saves[name]
            sim.op("L", name, saved_room)
            sim.inventory, sim.timers, sim.step = list(inventory), list(timers), step
            sim.op("C")
            sim.enter(saved_room)
            continue
        if kind in ("sing", "arm", "unknown"):
            sim.op("LG" if kind != "unknown" else "LM", label)
            if kind == "arm":
                for name, turns in arms[label]:
                    sim.set_timer(turns, name)
            if kind != "unknown":
                sim.op("GE")
            continue
        sim.op("LA", label)
        if kind == "take":
            item = room.takes[label]
            if not sim.has(item):
                sim.op("A", item)
                sim.inventory.append(item)
        elif kind == "drop":
            item = room.drops[label]
            if sim.has(item):
                sim.op("R", item)
                sim.inventory = [i for i in sim.inventory if i != item]
        elif kind == "check":
            sim.has(room.checks[label])
        elif kind == "wait":
            sim.set_timer(3, room.waits[label])
        elif kind == "go":
            sim.goto(room.exits[label])
            continue
        sim.op("BE")

    with open(os.path.join(args.out, "input"), "wb") as f:
        f.write(("\n".join([GAME, ""] + typed) + "\n").encode())
    with open(os.path.join(args.out, "startup_input"), "wb") as f:
        f.write((GAME + "\n\n").encode())
    with open(os.path.join(args.out, "plan"), "w") as f:
        f.write("\n".join(sim.plan) + "\n")
    with open(os.path.join(args.out, "expected_state"), "w") as f:
        f.write("inventory %d timers %d step %d room %s; at most %d items, %d timers\n"
                % (len(sim.inventory), len(sim.timers), sim.step, sim.room, most_items, most_timers))


if __name__ == "__main__":
    main()
