#!/usr/bin/env python3
"""--screen-reader on a real pseudo-terminal: the game's text as lines, with
no sequence that moves the cursor, clears or scrolls; the status as a line
of words when a room is entered and when the score changes; no [MORE]; line
editing and the line history at the prompt, the line echoed as it is typed."""
import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402
from korqun_testlib import terminal  # noqa: E402

# The only sequences korqun may send in this mode: bracketed paste on and off.
ALLOWED = {"\x1b[?2004h", "\x1b[?2004l"}
QUESTION = "Go on with the game you were playing? (Y/N)"


def write_game(folder):
    """The hall answers JUMP with 5 points, MANY with 200 lines; EAST leads to
    the yard."""
    lib.write_game(os.path.join(folder, "g"), {
        "int.qun": [b"[KORQUN]", b"Title", b"hall", b"Hero", b"10"],
        "rooms/hall.rm": [b"[KORQUN ROOM]", b"Hall", b"&DESC", b"Hello.", b"%H", b"[ACTION]",
                          b"@JUMP", b"SAY Boing", b"SCORE 5", b"END",
                          b"@MANY", *[b"SAY Line %d." % i for i in range(1, 201)], b"END",
                          b"@EAST", b"GOTO yard", b"END"],
        "rooms/yard.rm": [b"[KORQUN ROOM]", b"Yard", b"&DESC", b"Cobbles.", b"%H", b"[ACTION]"],
        "act.qun": [],
        "SAVES/": None,
    })


def enter_hall(pane, named=False):
    """Plays up to the hall's prompt: g at the start prompt, unless the game
    is named on the command line, and a key at the pause."""
    if not named:
        pane.type_line("g")
    pane.wait_text("Press any key")
    pane.keys("x")
    pane.wait_text("Hero>")


class ScreenReaderTest(terminal.TerminalTestCase):
    def test_lines_for_a_screen_reader(self):
        write_game(self.folder)
        pane = terminal.Pane(self.folder, args=("--screen-reader",), record=True)
        self.panes.append(pane)
        pane.wait_text("exit)")
        enter_hall(pane)
        for line, shown in (("jump", "Boing"), ("xyzzy", "`xyzzy` means."), ("many", "Line 200."),
                            ("east", "Cobbles.")):
            pane.type_line(line)
            pane.wait_words(shown, history=True)
        # Editing: a key inside the line, and Up for the lines typed before.
        pane.literal("wst")
        pane.keys("Left", "Left")
        pane.literal("e")
        pane.keys("Enter")
        pane.wait_words("I don`t know what `west` means.", history=True)
        pane.keys("Up", "Up", "Enter")  # west, then east
        pane.wait_for(lambda: pane.history().count("Hero> east") == 2, "the line from the history")
        pane.type_line("quit")
        self.assert_given_back(pane)

        recorded = pane.recorded().decode("utf-8", errors="replace")
        sequences = set(re.findall(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[^\[]", recorded))
        self.assertLessEqual(sequences, ALLOWED)
        self.assertNotIn(terminal.MORE, recorded)
        shown = recorded.split("EXIT:")[0].replace("\r\n", "\n").split("\n")
        text = [line for line in shown if line]
        statuses = [line for line in text if re.search(r", score -?\d+ of", line)]
        # Once when a room is entered, once when the score changes; the lines
        # that no block answers draw none.
        self.assertEqual(statuses, ["Hall, score 0 of 10", "Hall, score 5 of 10",
                                    "Yard, score 5 of 10"])
        self.assertEqual(text[text.index("Hall, score 0 of 10") + 1], "Hello.")
        self.assertEqual(text[text.index("Boing") + 1], "Hall, score 5 of 10")
        many = [line for line in text if line.startswith("Line ")]
        self.assertEqual(many, ["Line %d." % i for i in range(1, 201)])
        # The pane shows the lines as they came, the edited line as it ended.
        history = [line.rstrip() for line in pane.history().split("\n")]
        self.assertIn("Hero> west", history)
        at = history.index("Hero> many")
        self.assertEqual(history[at + 1:at + 3], ["Line 1.", "Line 2."])

    def test_a_stop_and_fg_write_the_prompt_and_the_line_again(self):
        write_game(self.folder)
        pane = terminal.Pane(self.folder, interactive_shell=True, args=("--screen-reader",))
        self.panes.append(pane)
        pane.wait_text(terminal.START_PROMPT)
        enter_hall(pane)
        pane.literal("hal")
        pane.wait_text("Hero> hal")
        pane.keys("C-z")
        pane.wait_text("Stopped")
        pane.wait_for(lambda: self.process_state(pane.pid()) == "T", "korqun stopped")
        pane.type_line("fg")
        pane.wait_for(lambda: pane.text().count("Hero> hal") == 2, "the line again")
        pane.type_line("l")
        pane.wait_text("I don`t know what `hall` means.")
        pane.type_line("quit")
        self.assert_given_back(pane)

    def test_the_dialogue_is_the_plain_lines_but_the_status_rows(self):
        write_game(self.folder)
        transcript = os.path.join(self.folder, "log.txt")
        pane = terminal.Pane(self.folder, args=("--screen-reader", "--transcript", transcript))
        self.panes.append(pane)
        pane.wait_text("exit)")
        enter_hall(pane)
        pane.type_line("jump")
        pane.wait_text("Boing")
        pane.type_line("quit")
        self.assert_given_back(pane)
        plain = lib.play(self.folder, b"g\n\njump\nquit\n", timeout=terminal.TIMEOUT).stdout
        with open(transcript, "rb") as f:
            self.assertEqual(f.read(), plain)
        shown = [line.rstrip() for line in pane.history().split("\n")]
        without_status = [line for line in plain.decode().split("\n") if "| " not in line]
        self.assertEqual([line for line in shown if line and ", score" not in line][:-1],
                         [line for line in without_status if line])

    def test_the_setting_turns_the_mode_on_and_the_game_is_kept_in_it(self):
        write_game(self.folder)
        os.makedirs(os.path.join(self.folder, "config", "korqun"))
        with open(os.path.join(self.folder, "config", "korqun", "korqun.conf"), "w") as f:
            f.write("# read aloud\nscreen-reader = yes\n")

        def run(*args):
            for name in ("pid", "recording", "bytes"):
                if os.path.exists(os.path.join(self.folder, name)):
                    os.remove(os.path.join(self.folder, name))
            pane = terminal.Pane(self.folder, args=args, record=True)
            self.panes.append(pane)
            return pane

        def lines(pane):
            recorded = pane.recorded().decode("utf-8", errors="replace")
            sequences = set(re.findall(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[^\[]", recorded))
            self.assertLessEqual(sequences, ALLOWED)
            return [line.rstrip("\r") for line in recorded.split("\n") if line.strip()]

        pane = run("g")
        enter_hall(pane, named=True)
        pane.type_line("jump")
        pane.wait_text("Boing")
        pane.wait_for(lambda: lines(pane)[-1] == "Hero> ", "the prompt")
        before = lines(pane)
        room = before[before.index("Hall, score 0 of 10"):]
        self.assertEqual(room, ["Hall, score 0 of 10", "Hello.", "Hero> jump", "Boing",
                                "Hall, score 5 of 10", "Hero> "])
        os.kill(pane.pid(), signal.SIGKILL)
        pane.exit_status()

        # Asked as on the full screen; Y writes the room's lines again as
        # they came, and the game goes on at its prompt.
        pane = run("g")
        pane.wait_text(QUESTION)
        pane.type_line("y")
        pane.wait_for(lambda: lines(pane)[-1] == "Hero> ", "the prompt")
        shown = lines(pane)
        kept = shown[shown.index(QUESTION + " y") + 1:]
        self.assertEqual(kept, room)
        pane.type_line("jump")
        pane.wait_text("Hall, score 10 of 10")
        pane.type_line("quit")
        self.assert_given_back(pane)

        # --no-config leaves the setting unread: the full screen.
        pane = run("--no-config", "g")
        pane.wait_text("Press any key")
        pane.keys("x")
        pane.wait_for(lambda: pane.status_row().startswith("\x1b[7m Hall"), "the status row")
        pane.type_line("quit")
        self.assert_given_back(pane)


if __name__ == "__main__":
    unittest.main()
