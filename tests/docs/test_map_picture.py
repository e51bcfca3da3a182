#!/usr/bin/env python3
"""The sample game's map in the authoring guide, docs/lighthouse-map.svg,
still shows what korqun-check --map draws: the same rooms with the same
labels and the same moves. What is compared is what the picture shows, not
its bytes, since Graphviz lays a graph out differently from one version to
the next. Draw it anew with: cmake --build build --target lighthouse-map"""
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "checker")]
import korqun_testlib as lib  # noqa: E402
from test_map import parse_dot  # noqa: E402

PICTURE = os.path.join(lib.SOURCE_DIR, "docs", "lighthouse-map.svg")
SVG = "{http://www.w3.org/2000/svg}"


def shown(svg_file):
    """The picture's graph title, nodes and edges, each with its lines of text."""
    root = ElementTree.parse(svg_file).getroot()
    title, nodes, edges = None, [], []
    for group in root.iter(SVG + "g"):
        kind = (group.get("class") or "").split()
        texts = tuple(t.text or "" for t in group.iter(SVG + "text"))
        name = group.findtext(SVG + "title")
        if "graph" in kind:
            title = next(t.text for t in group.findall(SVG + "text"))
        elif "node" in kind:
            nodes.append((name, texts, " ".join(kind[1:])))
        elif "edge" in kind:
            edges.append((name, texts, " ".join(kind[1:])))
    return title, sorted(nodes), sorted(edges)


def drawn():
    result = lib.run([lib.CHECKER, "--map", os.path.join(lib.GAMES, "lighthouse")], check=True)
    nodes, edges = parse_dot(result.stdout.decode("utf-8"))
    title = result.stdout.decode("utf-8").split('graph [label="', 1)[1].split('"', 1)[0]
    return (title,
            sorted((node, tuple(a["label"].split("\n")), a["class"]) for node, a in nodes.items()),
            sorted(("%s->%s" % (a, b), tuple(attributes["label"].split("\n")),
                    attributes["class"]) for a, b, attributes in edges))


class MapPicture(unittest.TestCase):
    def test_the_guide_shows_the_sample_game_as_it_is(self):
        self.assertEqual(shown(PICTURE), drawn(),
                         "docs/lighthouse-map.svg is out of date: cmake --build build --target "
                         "lighthouse-map")

    def test_the_guide_links_the_picture(self):
        with open(os.path.join(lib.SOURCE_DIR, "docs", "authoring.md"), encoding="utf-8") as f:
            self.assertIn("](lighthouse-map.svg)", f.read())


if __name__ == "__main__":
    unittest.main()
