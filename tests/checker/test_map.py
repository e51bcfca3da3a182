#!/usr/bin/env python3
"""korqun-check --map: the DOT it writes is parsed back (nodes, edges, labels,
attributes) for a fixture game of four rooms and for the sample game, whose
map must hold the moves its walkthrough makes."""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

TOKEN = re.compile(r'\s*(?:(->|[{}\[\]=,;])|"((?:[^"\\]|\\.)*)"|([A-Za-z0-9_.]+))', re.S)


def parse_dot(text):
    """The nodes (id: attributes) and edges ((from, to, attributes)) of a
    digraph in the DOT this checker writes: statements of a node or an edge
    with an attribute list; graph, node and edge defaults are skipped."""
    tokens = []
    pos = 0
    while pos < len(text.rstrip()):
        m = TOKEN.match(text, pos)
        if not m:
            raise ValueError("DOT does not parse at %r" % text[pos:pos + 40])
        pos = m.end()
        if m.group(2) is not None:
            tokens.append(("string", re.sub(r"\\(.)", lambda e: "\n" if e.group(1) == "n"
                                            else e.group(1), m.group(2))))
        else:
            tokens.append(("symbol", m.group(1)) if m.group(1) else ("id", m.group(3)))
    assert tokens[:3] == [("id", "digraph"), ("id", "map"), ("symbol", "{")], tokens[:3]
    assert tokens[-1] == ("symbol", "}")
    nodes, edges = {}, []
    i = 3
    while i < len(tokens) - 1:
        ids = [tokens[i][1]]
        i += 1
        while tokens[i] == ("symbol", "->"):
            ids.append(tokens[i + 1][1])
            i += 2
        attributes = {}
        if tokens[i] == ("symbol", "["):
            i += 1
            while tokens[i] != ("symbol", "]"):
                key, eq, value = tokens[i], tokens[i + 1], tokens[i + 2]
                assert eq == ("symbol", "="), tokens[i:i + 3]
                attributes[key[1]] = value[1]
                i += 3
                if tokens[i] == ("symbol", ","):
                    i += 1
            i += 1
        assert tokens[i] == ("symbol", ";"), tokens[i]
        i += 1
        if ids[0] in ("graph", "node", "edge"):
            continue
        if len(ids) == 1:
            nodes[ids[0]] = attributes
        else:
            edges.append((ids[0], ids[1], attributes))
    return nodes, edges


# Four rooms: the first passes on to the hall (%P); the hall's UP, CLIMB and
# LADDER (three blocks, one of them a second UP: one edge, each name once)
# and its timer "gust" (an edge of its own) are one-way moves to the attic,
# whose room timer moves the player back and whose chest wins; HOME in the
# global actions moves from anywhere; nothing leads to the vault.
FIXTURE = {
    "int.qun": ["[KORQUN]", "Four Rooms", "gate", "Hero", "5"],
    "act.qun": ["@HOME", "GOTO gate", "END"],
    "rooms/gate.rm": ["[KORQUN ROOM]", "The Gate", "&DESC", "A gate.", "%P hall", "%H"],
    "rooms/hall.rm": ["[KORQUN ROOM]", "The Hall", "&DESC", "%H", "[ACTION]", "@UP", "@CLIMB",
                      "GOTO attic", "END", "@LADDER", "GOTO attic", "END", "@UP", "GOTO attic",
                      "END", "[TIMER]", "&gust", "GOTO attic", "END"],
    "rooms/attic.rm": ["[KORQUN ROOM]", 'The "Attic" \\ Loft', "&DESC", "%T 02 draught", "%H",
                       "[ACTION]", "@OPEN CHEST", "WIN", "END", "[TIMER]", "&draught",
                       "GOTO hall", "END"],
    "rooms/vault.rm": ["[KORQUN ROOM]", "The Vault\x1b[5m", "&DESC", "%H"],
    "SAVES/": None,
}


class GameMap(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korqun-map-")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def map_of(self, folder):
        result = lib.run([lib.CHECKER, "--map", folder])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertNotIn(b"\x1b", result.stdout)
        if shutil.which("dot"):  # Graphviz itself accepts it
            drawn = lib.run(["dot", "-Tsvg"], result.stdout)
            self.assertEqual((drawn.returncode, drawn.stderr), (0, b""))
        return parse_dot(result.stdout.decode("utf-8"))

    def test_fixture_map(self):
        nodes, edges = self.map_of(lib.write_game(os.path.join(self.scratch, "four"), FIXTURE))
        by_label = {attributes["label"].split("\n")[-1 if "missing" in attributes["class"] else 0]:
                    (node, attributes) for node, attributes in nodes.items()}
        rooms = {node: attributes for node, attributes in nodes.items()
                 if attributes["class"].split()[0] == "room"}
        self.assertEqual(sorted(a["label"] for a in rooms.values()),
                         ['The "Attic" \\ Loft\nattic.rm\nWIN', "The Gate\ngate.rm",
                          "The Hall\nhall.rm", "The Vault^[[5m\nvault.rm"])
        gate, gate_attributes = by_label["The Gate"]
        hall, _ = by_label["The Hall"]
        attic, attic_attributes = by_label['The "Attic" \\ Loft']
        vault, vault_attributes = by_label["The Vault^[[5m"]
        self.assertEqual(gate_attributes["class"], "room start")
        self.assertEqual(gate_attributes["peripheries"], "2")
        self.assertEqual(attic_attributes["class"], "room win")
        self.assertEqual(vault_attributes["class"], "room unreached")
        self.assertIn("filled", vault_attributes["style"])
        self.assertEqual(nodes["anywhere"]["class"], "anywhere")
        self.assertEqual(nodes["anywhere"]["style"], "dashed")
        self.assertEqual(len(nodes), 5)
        moves = sorted((a, b, attributes["label"], attributes["class"], attributes.get("style"))
                       for a, b, attributes in edges)
        self.assertEqual(moves, sorted([
            (gate, hall, "%P", "pass", None),
            (hall, attic, "up, climb, ladder", "action", None),
            (hall, attic, "gust", "timer", None),
            (attic, hall, "draught", "timer", None),
            ("anywhere", gate, "home", "action", "dashed"),
        ]))

    def test_sample_game_map_holds_its_rooms_and_the_walkthrough_moves(self):
        games = lib.copy_games(os.path.join(self.scratch, "games"))
        nodes, edges = self.map_of(os.path.join(games, "lighthouse"))
        rooms = {}
        for name in os.listdir(os.path.join(games, "lighthouse", "rooms")):
            with open(os.path.join(games, "lighthouse", "rooms", name), "rb") as f:
                lines = [l for l in f.read().decode("ascii").split("\r\n") if not l.startswith("#")]
            rooms[lines[1]] = name
        titles = {attributes["label"].split("\n")[0]: node for node, attributes in nodes.items()
                  if attributes["class"].startswith("room")}
        self.assertEqual(len(titles), 10)
        for title, name in rooms.items():
            self.assertEqual(nodes[titles[title]]["label"].split("\n")[1], name)
        commands = {}
        for a, b, attributes in edges:
            listed = attributes.get("tooltip", attributes["label"].replace("\n", " "))
            commands.setdefault((a, b), set()).update(c.strip() for c in listed.split(","))

        # Each move the walkthrough's tests make is an edge labelled with the
        # command typed, "%P" or the timer.
        from_walkthrough = set()
        for test in ("win", "lose by jumping", "the tide"):
            transcript = lib.play(games, lib.walkthrough_lines(os.path.join(games, "lighthouse"),
                                                               test)).stdout.decode("latin-1")
            room, command = None, None
            for line in transcript.split("\n"):
                status = re.match(r" (.*?) +\| -?\d+/50$", line)
                prompt = re.match(r"Keeper> (.*)$", line)
                if prompt:
                    command = prompt.group(1)
                elif status:
                    title = status.group(1)
                    if room is not None and title != room:
                        from_walkthrough.add((room, title, command))
                    room, command = title, None
        self.assertIn(("Aboard the Mailboat", "The Jetty", None), from_walkthrough)
        self.assertIn(("The Cove", "The Headland", "wait"), from_walkthrough)
        self.assertEqual(len(from_walkthrough), 11)
        for before, after, command in from_walkthrough:
            with self.subTest(move=(before, after, command)):
                listed = commands[(titles[before], titles[after])]
                if command is None:
                    self.assertIn("%P", listed)
                elif command == "wait":
                    self.assertIn("tide", listed)  # the tide's timer moved the player
                else:
                    self.assertIn(command, listed)


if __name__ == "__main__":
    unittest.main()
