#!/usr/bin/env python3
"""A game played in a terminal goes on after a kill: killed (SIGKILL) or
hung up (SIGHUP) at a prompt, the next start of the game in a terminal asks
whether to go on; Y brings back the room, the score, the inventory and the
text on the screen, N starts afresh. Piped input is asked nothing, and its
dialogue is the one it always had."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402
from korqun_testlib import terminal  # noqa: E402

QUESTION = "Go on with the game you were playing? (Y/N)"


def write_game(folder):
    """`g`: the hall gives the lamp (TAKE LAMP), NORTH leads to the tower,
    where JUMP scores 5 and TALL says 60 lines."""
    lib.write_game(os.path.join(folder, "g"), {
        "int.qun": [b"[KORQUN]", b"Kept", b"hall", b"Hero", b"10"],
        "rooms/hall.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", b"A draughty hall.", b"%H",
                          b"[ACTION]", b"@TAKE LAMP", b"SITEM lamp", b"SAY You take the lamp.", b"END",
                          b"@NORTH", b"GOTO tower", b"END"],
        "rooms/tower.rm": [b"[KORQUN ROOM]", b"Tower", b"&DESC", b"The top of the tower.", b"%H",
                           b"[ACTION]", b"@JUMP", b"SAY Boing", b"SCORE 5", b"END",
                           b"@TALL", *[b"SAY Line %d." % i for i in range(1, 61)], b"END"],
        "act.qun": [],
        "SAVES/": None,
    })


class KeptGameTest(terminal.TerminalTestCase):
    def setUp(self):
        super().setUp()
        write_game(self.folder)

    def pane(self):
        pane = terminal.Pane(self.folder, args=("g",))
        self.panes.append(pane)
        return pane

    def play_to_the_tower(self):
        pane = self.pane()
        pane.wait_text("Press any key")
        pane.keys("x")
        pane.wait_text("Hero>")
        pane.type_line("take lamp")
        pane.wait_text("You take the lamp.")
        pane.type_line("north")
        pane.wait_text("The top of the tower.")
        pane.type_line("jump")
        pane.wait_for(lambda: "| 5/10" in pane.lines()[0], "the score")
        pane.wait_for(lambda: pane.lines()[6] == "Hero>", "the prompt")
        return pane

    def end(self, pane, stop):
        os.kill(pane.pid(), stop)
        pane.exit_status()
        pane.close()
        self.panes.remove(pane)
        os.remove(os.path.join(self.folder, "pid"))

    def test_a_killed_or_hung_up_game_goes_on_where_it_was(self):
        for stop in (signal.SIGKILL, signal.SIGHUP):
            with self.subTest(stop.name):
                self.end(self.play_to_the_tower(), stop)
                pane = self.pane()
                pane.wait_text(QUESTION)
                pane.type_line("y")
                pane.wait_for(lambda: pane.lines()[0].startswith(" Tower"), "the tower")
                pane.wait_for(lambda: pane.lines()[6] == "Hero>", "the prompt")
                lines = pane.lines()
                self.assertRegex(lines[0], r"^ Tower +\| 5/10 *$")
                self.assertEqual(lines[1:6], ["The top of the tower.", "", "Hero> jump", "Boing",
                                              ""])
                self.assertEqual(lines[6], "Hero>")
                pane.type_line("inv")
                pane.wait_text("You are carrying: lamp.")
                pane.type_line("quit")
                self.assert_given_back(pane)
                pane.close()
                self.panes.remove(pane)
                os.remove(os.path.join(self.folder, "pid"))

    def test_n_starts_afresh_and_the_kept_game_is_gone(self):
        self.end(self.play_to_the_tower(), signal.SIGKILL)
        pane = self.pane()
        pane.wait_text(QUESTION)
        pane.type_line("n")
        pane.wait_text("Press any key")
        self.assertIn("Game recognized. Loading...", pane.text())
        pane.keys("x")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the first room")
        pane.type_line("quit")
        self.assert_given_back(pane)
        pane.close()
        self.panes.remove(pane)
        os.remove(os.path.join(self.folder, "pid"))
        pane = self.pane()
        pane.wait_text("Press any key")  # asked nothing
        self.assertNotIn(QUESTION, pane.text())

    def test_a_long_screen_comes_back_without_more(self):
        pane = self.play_to_the_tower()
        pane.type_line("tall")
        self.screens_until_prompt(pane)
        self.end(pane, signal.SIGKILL)
        pane = self.pane()
        pane.wait_text(QUESTION)
        pane.type_line("y")
        pane.wait_text("Line 60.")
        pane.wait_for(lambda: pane.lines()[24] == "Hero>", "the prompt on the last row")
        lines = pane.lines()
        self.assertNotIn(terminal.MORE, "\n".join(lines))
        self.assertEqual(lines[21:24], ["Line 59.", "Line 60.", ""])
        # The rows above the window came back too: PgUp shows them.
        for _ in range(2):
            shown = pane.text()
            pane.keys("PPage")
            pane.wait_for(lambda: pane.text() != shown, "a page back")
        self.assertIn("Hero> tall", pane.text())
        pane.keys("Escape")
        pane.wait_for(lambda: pane.lines()[24] == "Hero>", "the live screen")
        pane.type_line("quit")
        self.assert_given_back(pane)

    def test_piped_input_is_asked_nothing_and_keeps_nothing(self):
        typed = b"g\n\ntake lamp\ninv\nquit\n"
        before = lib.play(self.folder, typed, env=dict(os.environ,
                          XDG_STATE_HOME=os.path.join(self.folder, "elsewhere")))
        self.end(self.play_to_the_tower(), signal.SIGKILL)
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.folder, "state"))
        piped = lib.play(self.folder, typed, env=env)
        self.assertEqual(piped.returncode, 0)
        self.assertEqual(piped.stdout, before.stdout)
        self.assertNotIn(QUESTION.encode(), piped.stdout)
        # Its QUIT left the game the terminal kept alone.
        pane = self.pane()
        pane.wait_text(QUESTION)
        pane.type_line("y")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Tower"), "the tower")


if __name__ == "__main__":
    unittest.main()
