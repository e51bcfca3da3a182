#!/usr/bin/env python3
"""Pastes on a real pseudo-terminal: korqun asks the terminal to mark them
(bracketed paste) while it runs, and a paste is line input: it never answers
[MORE] or a pause, and each pasted line plays whole, in order, at the
prompts that follow the key typed at the wait."""
import os
import shutil
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from korqun_testlib import terminal  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "games", "pages")
MARKS_ON = b"\x1b[?2004h"
MARKS_OFF = b"\x1b[?2004l"


def last_mark(data):
    """The paste mode the bytes leave the terminal in: "on", "off" or None."""
    on, off = data.rfind(MARKS_ON), data.rfind(MARKS_OFF)
    if on < 0 and off < 0:
        return None
    return "on" if on > off else "off"


class PasteTest(terminal.TerminalTestCase):
    def test_a_paste_at_the_start_prompt_waits_out_the_pause(self):
        pane = self.start()
        pane.paste("g\njump\nhelp\n")
        pane.wait_text("Press any key")
        time.sleep(0.3)
        self.assertFalse(pane.lines()[0].startswith(" Hall"), "a pasted key answered the pause")
        pane.keys("x")
        pane.wait_text("I don`t know what `help` means.")
        lines = pane.lines()
        at = lines.index("Hero> jump")
        self.assertEqual(lines[at:at + 6], ["Hero> jump", "Boing", "", "Hero> help",
                                            "I don`t know what `help` means.", ""])
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "an empty prompt")

    def test_a_paste_at_more_waits_for_the_prompt(self):
        shutil.copytree(PAGES, os.path.join(self.folder, "g"))
        pane = terminal.Pane(self.folder)
        self.panes.append(pane)
        pane.wait_text("exit)")
        self.enter_room(pane)
        pane.type_line("north")
        pane.wait_for(lambda: self.last_row(pane) == terminal.MORE, "[MORE]")
        screen = pane.lines()
        pane.paste("load nosuch\n")
        time.sleep(0.3)
        self.assertEqual(pane.lines(), screen, "a pasted key answered [MORE]")
        answered = 0
        while "Savegame not found or corrupt." not in pane.text():
            pane.wait_for(lambda: self.last_row(pane) == terminal.MORE or
                          "Savegame not found" in pane.text(), "[MORE] or the answer")
            if self.last_row(pane) == terminal.MORE:
                before = pane.lines()
                pane.keys("z")
                answered += 1
                pane.wait_for(lambda: pane.lines() != before, "the next screen")
        self.assertEqual(answered, 2)  # the 60 lines take three screens
        self.assertIn("Hero> load nosuch", pane.lines())
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "an empty prompt")

    def test_pastes_are_marked_only_while_korqun_runs(self):
        """On at the start and after fg, off at a stop and at every way out.
        (The job-control shell marks pastes at its own prompt.)"""
        terminal.write_hall_game(self.folder, [b"Hello."])
        pane = terminal.Pane(self.folder, interactive_shell=True, record=True)
        self.panes.append(pane)
        pane.wait_text(terminal.START_PROMPT)
        self.assertEqual(last_mark(pane.recorded()), "on")
        started = len(pane.recorded())
        self.enter_room(pane)
        pane.keys("C-z")
        # The shell may say "Stopped" before korqun has written its last bytes
        # (the rest of the job stops at once), so korqun's own bytes are looked
        # at once it has stopped: the shell turns no marks off meanwhile.
        pane.wait_for(lambda: self.process_state(pane.pid()) == "T", "korqun stopped")
        pane.wait_for(lambda: MARKS_OFF in pane.recorded()[started:], "the marks off at the stop")
        pane.wait_for(lambda: b"Stopped" in pane.recorded(), "the stop")
        pane.type_line("fg")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "the redrawn prompt")
        pane.wait_for(lambda: last_mark(pane.recorded()) == "on", "the marks on after fg")
        pane.type_line("quit")
        self.assert_given_back(pane)
        pane.wait_for(lambda: last_mark(pane.recorded()) == "off", "the marks off at the end")
        # A stop signal, and the crash path.
        for stop, status in (("C-c", 128 + 2), (signal.SIGSEGV, 128 + 11)):
            with self.subTest(stop=stop):
                self.tearDown()
                self.setUp()
                pane = self.start(record=True)
                if stop == "C-c":
                    pane.keys(stop)
                else:
                    os.kill(pane.pid(), stop)
                self.assert_given_back(pane, status)
                pane.wait_for(lambda: last_mark(pane.recorded()) == "off", "the marks off")


if __name__ == "__main__":
    unittest.main()
