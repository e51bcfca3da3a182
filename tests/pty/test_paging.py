#!/usr/bin/env python3
"""Paging on the full screen of a real pseudo-terminal, with the fixture game
games/pages: a hall, a room whose description is 60 lines long, and a door
whose block says a line and then moves to the cellar. Every line the game
prints is on some screen before it scrolls away or is cleared; [MORE] waits
for a key that does nothing else; PgUp and PgDn look back."""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from korqun_testlib import terminal  # noqa: E402

GAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "games", "pages")
MORE = terminal.MORE
REVIEW = "-- review: PgDn or any key returns --"


class PagingTest(terminal.TerminalTestCase):
    def start_pages(self, columns=80, rows=24):
        shutil.copytree(GAME, os.path.join(self.folder, "g"))
        pane = terminal.Pane(self.folder, columns=columns, rows=rows)
        self.panes.append(pane)
        pane.wait_text("exit)")
        self.enter_room(pane)
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "the hall's prompt")
        return pane

    def test_every_line_of_a_long_description_is_on_some_screen(self):
        for columns, rows in [(80, 24), (40, 12)]:
            with self.subTest(size=f"{columns}x{rows}"):
                self.tearDown()
                self.setUp()
                pane = self.start_pages(columns, rows)
                pane.type_line("north")
                # The hall's text was seen: its clear does not wait.
                pane.wait_for(lambda: pane.lines()[0].startswith(" Tall"), "the tall room")
                screens = self.screens_until_prompt(pane)
                window = rows - 1
                self.assertEqual(len(screens), 1 + (60 + 2 - 1) // (window - 1))
                shown = set()
                for screen in screens:
                    numbers = [int(m.group(1)) for line in screen
                               for m in [re.fullmatch(r"Line (\d+)\.", line)] if m]
                    self.assertEqual(numbers, list(range(numbers[0], numbers[0] + len(numbers))))
                    shown.update(numbers)
                self.assertEqual(shown, set(range(1, 61)))
                self.assertEqual(screens[0][1], "Line 1.")  # the first screen starts at the top
                # The keys that answered [MORE] were not typed.
                self.assertEqual(self.prompt_line(pane), "Hero>")
                pane.type_line("look")
                pane.wait_text("Hero> look")

    def test_a_text_that_fits_shows_no_marker(self):
        pane = self.start_pages()
        for line, shown in (("short", "A short answer."), ("open door", "The door creaks open.")):
            pane.type_line(line)
            pane.wait_text(shown)
            if line == "short":
                pane.wait_for(lambda: pane.lines().count("Hero>") == 1, "the next prompt")
                self.assertNotIn(MORE, pane.text())
        # A room entry after a typed line whose block prints nothing: no wait.
        pane.wait_text(MORE)
        pane.keys("Space")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Cellar"), "the cellar")
        pane.type_line("up")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the hall again")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "the hall's prompt")
        self.assertNotIn(MORE, pane.text())

    def test_a_line_said_before_a_room_change_stays_until_a_key(self):
        pane = self.start_pages()
        pane.type_line("open door")
        pane.wait_text(MORE)
        lines = pane.lines()
        at = lines.index("Hero> open door")
        self.assertEqual(lines[at + 1:at + 3], ["The door creaks open.", MORE])
        self.assertRegex(lines[0], r"^ Hall +\| 5/10 *$")
        time.sleep(0.3)
        self.assertEqual(pane.lines(), lines)  # nothing clears it meanwhile
        pane.keys("z")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Cellar"), "the cellar")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "the cellar's prompt")
        self.assertEqual(pane.lines()[1], "Cold stone.")
        self.assertNotIn("creaks", pane.text())
        # The room left behind can be read again, above a divider.
        pane.keys("PPage")
        pane.wait_text(REVIEW)
        lines = pane.lines()
        at = lines.index("The door creaks open.")
        self.assertEqual(lines[at + 1], "\u2500" * 80)
        self.assertRegex(lines[0], r"^ Cellar +\| 5/10 *$")
        pane.keys("NPage")
        pane.wait_for(lambda: REVIEW not in pane.text(), "the live screen")
        self.assertEqual(pane.lines()[1], "Cold stone.")
        self.assertEqual(self.prompt_line(pane), "Hero>")

    def test_page_up_shows_the_first_line_again_and_typing_returns(self):
        pane = self.start_pages()
        pane.type_line("north")
        self.screens_until_prompt(pane)
        self.assertNotIn("Line 1.", pane.lines())
        for _ in range(4):
            pane.keys("S-PPage")  # Shift+PgUp as PgUp
            time.sleep(0.1)
        pane.wait_for(lambda: "Line 1." in pane.lines(), "the first line again")
        self.assertEqual(self.last_row(pane), REVIEW)
        self.assertRegex(pane.lines()[0], r"^ Tall +\| 0/10 *$")
        pane.literal("s")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> s", "the live prompt")
        self.assertNotIn(REVIEW, pane.text())
        self.assertEqual(pane.lines()[21:23], ["Line 60.", ""])
        pane.type_line("outh")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the hall")

    def test_a_run_of_page_keys_moves_as_far_as_its_keys_go(self):
        pane = self.start_pages()
        pane.type_line("north")
        self.screens_until_prompt(pane)
        pane.keys("-N", "300", "PPage")  # far past the oldest rows
        pane.wait_for(lambda: self.last_row(pane) == REVIEW, "the review")
        pane.wait_for(lambda: pane.lines()[1].startswith("Kor-QUN"), "the oldest row")
        oldest = pane.lines()
        pane.keys("NPage")
        pane.wait_for(lambda: pane.lines() != oldest, "a page further on")
        self.assertEqual(pane.lines()[1], oldest[22])  # one row shared with the view before
        pane.keys("PPage", "NPage", "PPage")
        pane.wait_for(lambda: pane.lines() == oldest, "the oldest rows again")
        pane.keys("-N", "300", "NPage")
        pane.wait_for(lambda: REVIEW not in pane.text(), "the live screen")
        self.assertEqual(pane.lines()[21:24], ["Line 60.", "", "Hero>"])
        pane.type_line("south")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the hall")

    def test_a_resize_at_more_lays_the_page_out_with_the_marker(self):
        pane = self.start_pages()
        pane.type_line("north")
        pane.wait_for(lambda: self.last_row(pane) == MORE, "[MORE]")
        pane.tmux("resize-window", "-x", "50", "-y", "15")
        pane.wait_for(lambda: pane.info("window_height") == "15", "the resize")
        pane.wait_for(lambda: self.last_row(pane) == MORE, "[MORE] on the new last row")
        self.assertRegex(pane.status_row(), r"^\x1b\[7m Tall {37}\| 0/10  $")
        self.assertEqual(pane.lines()[13], "Line 22.")  # Line 23 is under the marker
        screens = self.screens_until_prompt(pane)
        self.assertEqual(screens[1][1], "Line 23.")
        self.assertEqual(pane.lines()[12:14], ["Line 60.", ""])

    def test_ctrl_z_at_more_comes_back_to_the_marker(self):
        shutil.copytree(GAME, os.path.join(self.folder, "g"))
        pane = terminal.Pane(self.folder, interactive_shell=True)
        self.panes.append(pane)
        pane.wait_text("exit)")
        for key in ("g", "Enter", "x"):
            pane.keys(key)
            time.sleep(0.1)
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "the hall's prompt")
        pane.type_line("north")
        pane.wait_for(lambda: self.last_row(pane) == MORE, "[MORE]")
        pane.keys("C-z")
        pane.wait_text("Stopped")
        pane.wait_for(lambda: self.process_state(pane.pid()) == "T", "korqun stopped")
        pane.type_line("clear; fg")
        pane.wait_for(lambda: self.last_row(pane) == MORE, "[MORE] again")
        self.assertEqual(pane.lines()[1], "Line 1.")
        self.assertEqual(len(self.screens_until_prompt(pane)), 3)

    def test_stop_signals_end_a_wait_at_more(self):
        pane = self.start_pages()
        pane.type_line("north")
        pane.wait_for(lambda: self.last_row(pane) == MORE, "[MORE]")
        pane.keys("C-c")
        self.assert_given_back(pane, 128 + 2)


if __name__ == "__main__":
    unittest.main()
