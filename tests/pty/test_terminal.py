#!/usr/bin/env python3
"""The terminal back end seen through a real pseudo-terminal: each test runs
korqun inside its own tmux server and reads what the player sees with
capture-pane (the harness: korqun_testlib.terminal). Every way out is checked
for giving the terminal back, and no test leaves a process behind."""
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402
from korqun_testlib import terminal  # noqa: E402


def built_with_test_hooks():
    cache = os.path.join(lib.BUILD_DIR, "CMakeCache.txt")
    if not os.path.exists(cache):
        return False
    with open(cache, encoding="utf-8", errors="replace") as f:
        return re.search(r"^KORQUN_TEST_HOOKS:BOOL=(ON|1|TRUE)$", f.read(), re.M) is not None


class TerminalTest(terminal.TerminalTestCase):
    def test_the_full_screen_at_every_size(self):
        """Row 1 is the status line in inverse video across the whole width,
        the score part at the right edge; SCORE redraws it and puts the
        cursor back on its row; the print window uses every row below it."""
        for columns, rows in [(80, 24), (80, 25), (120, 40), (60, 20), (30, 8)]:
            with self.subTest(size=f"{columns}x{rows}"):
                self.tearDown()
                self.setUp()
                pane = self.start(columns=columns, rows=rows)
                self.assertEqual(pane.info("alternate_on"), "0")
                # An arrow key is several bytes; the key wait takes them all.
                self.enter_room(pane, key="Left")
                blanks = columns - 13
                self.assertRegex(pane.status_row(), r"^\x1b\[7m Hall {%d}\| 0/10  $" % blanks)
                self.assertEqual(pane.lines()[1], "Hello.")
                self.assertEqual(self.prompt_line(pane), "Hero>")
                self.assertEqual(pane.info("cursor_x"), "6")
                # The text keeps the terminal's own colours.
                text_rows = pane.lines(escapes=True)[1:rows]
                self.assertFalse(any(re.search(r"\x1b\[(3|4)[0-7]m", row) for row in text_rows),
                                 text_rows)
                pane.type_line("jump")
                pane.wait_text("Boing")
                pane.wait_for(lambda: pane.lines()[0].endswith("| 5/10"), "the new score")
                self.assertRegex(pane.status_row(), r"^\x1b\[7m Hall {%d}\| 5/10  $" % blanks)
                # The text goes on below "Boing", and nothing else on screen moved.
                pane.wait_for(lambda: pane.lines()[6:7] == ["Hero>"], "the next prompt")
                self.assertEqual(pane.lines()[1:7],
                                 ["Hello.", "", "Hero> jump", "Boing", "", "Hero>"])
                self.assertEqual(pane.info("cursor_y"), "6")
                # Sixty lines scroll the window to the last row, under a fixed row
                # 1, a window at a time.
                pane.type_line("tall")
                self.screens_until_prompt(pane)
                pane.wait_for(lambda: pane.lines()[rows - 1] == "Hero>", "the prompt on the last row")
                self.assertEqual(pane.lines()[rows - 3:rows - 1], ["Line 60.", ""])
                self.assertRegex(pane.status_row(), r"^\x1b\[7m Hall {%d}\| 5/10  $" % blanks)
                pane.type_line("quit")
                self.assert_given_back(pane)
                # The last screen stays readable above the shell's next line.
                lines = pane.lines()
                exit_row = next(i for i, line in enumerate(lines) if "EXIT:" in line)
                self.assertEqual(lines[exit_row - 1], "Hero> quit")

    def test_a_key_wait_shows_nothing_and_leaves_nothing(self):
        pane = self.start()
        pane.type_line("g")
        pane.wait_text("Press any key")
        before = pane.lines()
        cursor = (pane.info("cursor_x"), pane.info("cursor_y"))
        time.sleep(0.3)
        self.assertEqual(pane.lines(), before)
        pane.keys("F5")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the room screen")
        self.assertNotEqual((pane.info("cursor_x"), pane.info("cursor_y")), cursor)
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero>", "an empty prompt")
        pane.type_line("jump")
        pane.wait_text("Boing")
        self.assertIn("Hero> jump", pane.text())

    def test_game_text_is_shown_harmlessly(self):
        pane = self.start(description=[b"esc:\x1b[2J\x1b[31mgone", b"cp:\xb0\xb1\xb2\xdb\xc9\xcd\xbb",
                                       b"utf:caf\xc3\xa9 \xe4\xb8\xad|", b"c1:\xc2\x9b2J",
                                       b"bell:\x07 tab:\tx"])
        self.enter_room(pane)
        lines = pane.lines()
        self.assertEqual(lines[1], "esc:^[[2J^[[31mgone")
        self.assertEqual(lines[2], "cp:\u2591\u2592\u2593\u2588\u2554\u2550\u2557")
        self.assertEqual(lines[3], "utf:caf\u00e9 \u4e2d|")
        self.assertEqual(lines[4], "c1:M-^[2J")
        self.assertEqual(lines[5], "bell:^G tab:    x")
        self.assertNotIn("\x1b[31m", "\n".join(pane.lines(escapes=True)[1:4]))

    def test_line_editing_and_history(self):
        pane = self.start()
        self.enter_room(pane)
        cases = [
            (["jmp", "Left", "u"], "jmup"),
            (["ump", "Home", "j", "End", "s"], "jumps"),
            (["get lamp", "C-a", "C-k", "take", "C-e", "!"], "take!"),
            (["get the lamp", "C-w", "C-w", "box"], "get box"),
            (["abc", "Left", "C-u", "x"], "xc"),
            (["abc", "Left", "Left", "DC", "BSpace", "z"], "zc"),
            (["Up", "Up", "BSpace", "y"], "xy"),
        ]
        for keys, line in cases:
            for key in keys:
                if re.fullmatch(r"[A-Z][A-Za-z0-9]*|C-[a-z]", key):
                    pane.keys(key)
                else:
                    pane.literal(key)
            pane.keys("Enter")
            pane.wait_text(f"I don`t know what `{line}` means.")
            self.assertIn(f"Hero> {line}", pane.text())

    def test_a_long_line_wraps_and_comes_back_whole(self):
        pane = self.start()
        self.enter_room(pane)
        long_line = "".join(chr(ord("a") + i % 26) for i in range(130))
        pane.literal(long_line)
        pane.keys("Home")
        pane.type_line("#")
        pane.wait_text("means.")
        shown = "\n".join(pane.lines())
        self.assertIn("Hero> #" + long_line[:73] + "\n" + long_line[73:], shown)
        self.assertIn("I don`t know what `#" + long_line[:59], shown)

    def test_stop_signals_give_the_terminal_back_and_end_with_their_status(self):
        for stop, status in (("C-c", 128 + 2), ("TERM", 128 + 15), ("HUP", 128 + 1)):
            with self.subTest(stop=stop):
                self.tearDown()
                self.setUp()
                pane = self.start()
                self.enter_room(pane)
                pane.literal("half-typ")
                if stop == "C-c":
                    pane.keys("C-c")
                else:
                    os.kill(pane.pid(), getattr(__import__("signal"), "SIG" + stop))
                self.assert_given_back(pane, status)

    def test_end_of_input_on_an_empty_line(self):
        pane = self.start()
        self.enter_room(pane)
        pane.literal("ab")
        pane.keys("C-d")  # not empty: deletes nothing at the end
        time.sleep(0.2)
        self.assertEqual(self.prompt_line(pane), "Hero> ab")
        pane.keys("C-u", "C-d")
        self.assert_given_back(pane)

    def test_a_crash_gives_the_terminal_back(self):
        if not built_with_test_hooks():
            self.skipTest("korqun was built without KORQUN_TEST_HOOKS")
        pane = self.start()
        self.enter_room(pane)
        pane.type_line("#crash-for-test#")
        self.assert_given_back(pane, status=128 + 11)

    def test_suspend_and_continue_redraw_the_screen(self):
        terminal.write_hall_game(self.folder, [b"Hello."])
        pane = terminal.Pane(self.folder, interactive_shell=True)
        self.panes.append(pane)
        pane.wait_text(terminal.START_PROMPT)
        self.enter_room(pane)
        pane.literal("half")
        pane.keys("C-z")
        pane.wait_text("Stopped")
        self.assertEqual(pane.info("cursor_flag"), "1")
        self.assertEqual(pane.info("scroll_region_upper"), "0")
        self.assertEqual(pane.info("scroll_region_lower"), "24")
        # The shell reports the job stopped once its own child has; korqun
        # stops a moment later, after giving the terminal back.
        pane.wait_for(lambda: self.process_state(pane.pid()) == "T", "korqun stopped")
        pane.type_line("stty -g > suspended")
        suspended = os.path.join(self.folder, "suspended")
        pane.wait_for(lambda: os.path.exists(suspended) and os.path.getsize(suspended) > 0,
                      "stty while suspended")
        with open(os.path.join(self.folder, "before")) as f, open(suspended) as g:
            self.assertEqual(g.read(), f.read())
        pane.type_line("clear; fg")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the redrawn status line")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> half", "the redrawn prompt")
        self.assertEqual(pane.lines()[1], "Hello.")
        self.assertNotIn("Stopped", pane.text())
        pane.type_line("ed")
        pane.wait_text("I don`t know what `halfed` means.")
        pane.type_line("quit")
        self.assert_given_back(pane)

    def test_a_resize_redraws_the_screen(self):
        pane = self.start()
        self.enter_room(pane)
        pane.literal("abc")
        with open(pane.info("pane_tty"), "w") as tty:  # spoil the picture from outside
            tty.write("\x1b[H\x1b[2Jnoise")
        pane.wait_text("noise")
        pane.tmux("resize-window", "-x", "90", "-y", "30")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the redrawn screen")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> abc", "the redrawn prompt")
        self.assertNotIn("noise", pane.text())
        self.assertEqual(pane.lines()[1], "Hello.")

    def test_text_wraps_between_words_at_the_width(self):
        words = (b"A weathered brass lantern hangs from a hook above the door, its glass "
                 b"cracked and its wick long dry; someone has scratched a word into it.").split()
        for columns, rows in [(80, 25), (30, 8)]:
            with self.subTest(size=f"{columns}x{rows}"):
                self.tearDown()
                self.setUp()
                pane = self.start(description=[b" ".join(words)], columns=columns, rows=rows)
                self.enter_room(pane)
                lines = pane.lines()
                first = next(i for i, line in enumerate(lines) if line.startswith("A weathered"))
                shown = []
                for line in lines[first:]:
                    if not line:
                        break
                    self.assertLessEqual(len(line), columns)
                    shown.append(line)
                # Each row ends before the word that did not fit, with no blank carried over.
                self.assertEqual(" ".join(shown), b" ".join(words).decode())
                for row, following in zip(shown, shown[1:]):
                    self.assertFalse(following.startswith(" "))
                    self.assertGreater(len(row) + 1 + len(following.split(" ")[0]), columns)

    def test_a_resize_lays_the_screen_out_anew_and_back(self):
        sentence = b"The steps end on a bare headland scoured by the wind, and the lighthouse rises here."
        pane = self.start(description=[sentence, b"Short."])
        self.enter_room(pane)
        pane.type_line("jump")
        pane.wait_for(lambda: pane.lines()[0].endswith("| 5/10"), "the new score")
        pane.literal("ab c")
        pane.wait_for(lambda: self.prompt_line(pane) == "Hero> ab c", "the typed line")
        before = pane.lines()
        pane.tmux("resize-window", "-x", "50", "-y", "15")
        pane.wait_for(lambda: pane.info("window_width") == "50", "the resize")
        pane.wait_for(lambda: pane.status_row().rstrip().endswith("| 5/10"), "row 1 at 50 columns")
        self.assertRegex(pane.status_row(), r"^\x1b\[7m Hall {37}\| 5/10  $")
        lines = pane.lines()
        self.assertEqual(lines[1:5], ["The steps end on a bare headland scoured by the",
                                      "wind, and the lighthouse rises here.", "Short.", ""])
        self.assertEqual(self.prompt_line(pane), "Hero> ab c")
        self.assertEqual(pane.info("cursor_x"), "10")
        pane.tmux("resize-window", "-x", "80", "-y", "25")
        pane.wait_for(lambda: pane.lines() == before, "the screen as it was")
        pane.type_line("d")
        pane.wait_text("I don`t know what `ab cd` means.")

    def test_a_terminal_too_small_gets_plain_lines_until_it_grows(self):
        pane = self.start(columns=15, rows=8)
        # The notice, wrapped to the width, and no screen drawing.
        notice = ("Kor-QUN wants a terminal of at least 20x5; this one is 15x8. "
                  "Showing the game as plain lines.")
        pane.wait_words(notice, history=True)
        self.assertTrue(all(len(line) <= 15 for line in pane.history().split("\n")))
        # The start prompt ends 12 columns into its row: the answer is edited
        # on a row of its own, from its first column.
        pane.literal("g")
        pane.wait_for(lambda: "g" in pane.lines(), "the answer on a row of its own")
        self.assertEqual(pane.info("cursor_x"), "1")
        pane.keys("Enter")
        pane.wait_text("Press any key")
        self.assertEqual(pane.history().count("\ng\n"), 1)  # echoed once, from column 1
        pane.keys("x")
        pane.wait_for(lambda: any(line.startswith("Hero>") for line in pane.lines()), "the prompt")
        pane.type_line("jump")
        pane.wait_text("Boing")
        self.assertNotIn("\x1b[7m", pane.tmux("capture-pane", "-p", "-e", "-S", "-"))
        flat = pane.history().replace("\n", "")
        self.assertRegex(flat, r" Hall +\| 5/10")
        # Growing past the minimum brings the full screen back.
        pane.tmux("resize-window", "-x", "40", "-y", "10")
        pane.wait_for(lambda: pane.lines()[0].startswith(" Hall"), "the full screen")
        self.assertRegex(pane.status_row(), r"^\x1b\[7m Hall {27}\| 5/10  $")
        self.assertIn("Boing", pane.lines())
        # And shrinking below it goes back to plain lines, cleanly.
        pane.tmux("resize-window", "-x", "18", "-y", "10")
        pane.wait_words("this one is 18x10. Showing the game as plain lines.", history=True)
        self.assertNotIn("\x1b[7m", "\n".join(pane.lines(escapes=True)))
        pane.type_line("quit")
        self.assert_given_back(pane)

    def test_a_new_game_loads_without_the_old_status_line(self):
        pane = self.start()
        self.enter_room(pane)
        pane.type_line("jump")
        pane.wait_for(lambda: pane.lines()[0].endswith("| 5/10"), "the score")
        pane.type_line("win")
        pane.wait_text("Try again? (Y/N)")
        pane.type_line("y")
        pane.wait_text("Press any key...")
        self.assertNotIn("| 5/10", pane.text())
        self.assertNotIn("\x1b[7m", "\n".join(pane.lines(escapes=True)))
        pane.keys("x")
        pane.wait_for(lambda: pane.lines()[0].endswith("| 0/10"), "the new game's status line")

    def test_colours_are_the_terminals_or_the_classic_ones(self):
        cases = [
            ((), {}, r"^\x1b\[7m Hall", False),
            (("--classic-colours",), {}, r"^\x1b\[30m\x1b\[47m Hall", True),
            (("--classic-colours",), {"NO_COLOR": "1"}, r"^\x1b\[7m Hall", False),
        ]
        for args, environment, status, grey_text in cases:
            with self.subTest(args=args, environment=environment):
                self.tearDown()
                self.setUp()
                pane = self.start(args=args, environment=environment)
                self.enter_room(pane)
                self.assertRegex(pane.status_row(), status)
                text = "\n".join(pane.lines(escapes=True)[1:])
                self.assertEqual("\x1b[37m\x1b[40m" in text, grey_text, text)

    def test_a_transcript_is_what_the_plain_back_end_prints(self):
        transcript = os.path.join(self.folder, "log.txt")
        pane = self.start(args=("--transcript", transcript))
        self.enter_room(pane)
        for line, shown in (("jump", "Boing"), ("look", "Hero> look"),
                            ("take lamp", "`take lamp` means.")):
            pane.type_line(line)
            pane.wait_text(shown)
        # What stands before the cursor is written at each prompt.
        def written():
            with open(transcript, "rb") as f:
                return f.read()
        pane.wait_for(lambda: written().endswith(b"means.\n\nHero> "), "the prompt in the transcript")
        pane.type_line("quit")
        self.assert_given_back(pane)
        with open(transcript, "rb") as f:
            written = f.read()
        plain = lib.play(self.folder, b"g\n\njump\nlook\ntake lamp\nquit\n",
                         timeout=terminal.TIMEOUT).stdout
        self.assertEqual(written, plain)

    def test_plain_lines_into_a_pipe_do_not_echo_what_the_terminal_shows(self):
        pane = self.start(pipe_to="cat")
        pane.type_line("g")
        pane.wait_text("Press any key")
        pane.keys("Enter")
        pane.wait_text("Hero>")
        pane.type_line("jump")
        pane.wait_text("Boing")
        lines = [line.rstrip() for line in pane.lines()]
        at = lines.index("Hero> jump")
        self.assertEqual(lines[at + 1], "Boing")  # not the line once more
        self.assertEqual(lines.count("Hero> jump"), 1)
        self.assertNotIn("\x1b[", "\n".join(pane.lines(escapes=True)).replace("\x1b[0m", ""))

    def test_a_dumb_terminal_gets_plain_lines(self):
        for environment, args in (({"TERM": "dumb"}, ()), ({}, ("--plain",))):
            with self.subTest(environment=environment, args=args):
                self.tearDown()
                self.setUp()
                pane = self.start(environment=environment, args=args)
                pane.type_line("g")
                pane.wait_text("Press any key")
                pane.keys("Enter")
                pane.wait_text("Hero>")
                self.assertIn(" Hall" + " " * 67 + "| 0/10", pane.text())
                self.assertEqual(pane.text().count("Game recognized"), 1)
                self.assertNotIn("\x1b[7m", "\n".join(pane.lines(escapes=True)))


if __name__ == "__main__":
    unittest.main()
