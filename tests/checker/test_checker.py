#!/usr/bin/env python3
"""Runs korqun-check on small game folders, each broken in one way, and
compares its exact report and exit status; also sound folders, the notes, the
JSON report, game bytes that would act on a terminal, the sample game, and the
command line."""
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

# A sound game: a descriptor, two rooms with actions and timers, the global
# action file and the SAVES folder. Each case below changes one thing.
SOUND = {
    "int.qun": ["# the descriptor", "[KORQUN]", "Test Game", "hall", "Hero", "10"],
    "act.qun": ["@HELP", "@?", "SAY Type words.", "TIMER 05 $bell", "END",
                "[TIMER]", "&$bell", "SAY Ding.", "END"],
    "rooms/hall.rm": [
        "[KORQUN ROOM]", "The Hall", "&DESC", "A bare hall.", "%I key",
        "A key lies here.", "%T 03 draught", "%H",
        "[ACTION]", "@TAKE KEY", "ITEM key", "You take the key.", "You have it.", "END",
        "@NORTH", "CHKITEM 1 key", "GOTO study", "SAY Locked.", "END",
        "[TIMER]", "&draught", "SAY A cold draught.", "END",
    ],
    "rooms/study.rm": ["[KORQUN ROOM]", "The Study", "&DESC", "Books.", "%H"],
    "SAVES/": None,
}

CASES = [
    # (name, changed files, expected report lines)
    ("header in lower case", {"int.qun": ["[korqun]", "T", "hall", "Hero", "10"]},
     ['int.qun:1: the header "[korqun]" must be "[KORQUN]" exactly: it is not all in '
      'capitals; the game is not recognized']),
    ("header with a trailing blank", {"int.qun": ["# c", "[KORQUN] ", "T", "hall", "Hero", "10"]},
     ['int.qun:2: the header "[KORQUN] " must be "[KORQUN]" exactly: a blank follows it; '
      'the game is not recognized']),
    ("descriptor too short", {"int.qun": ["[KORQUN]", "T", "hall", "Hero"]},
     ['int.qun:4: the descriptor ends after 4 lines (comments not counted); it needs five: '
      'the header "[KORQUN]", the title, the first room, the player\'s name and the maximum '
      'points']),
    ("maximum points out of range", {"int.qun": ["[KORQUN]", "T", "hall", "Hero", "32768"]},
     ['int.qun:5: the maximum points "32768" lie outside -32768..32767; the interpreter '
      'refuses the descriptor']),
    ("maximum points no number", {"int.qun": ["[KORQUN]", "T", "hall", "Hero", "ten"]},
     ['int.qun:5: the maximum points "ten" are no number, so the maximum is 0']),
    ("first room missing", {"int.qun": ["[KORQUN]", "T", "Hall", "Hero", "10"]},
     ['int.qun:3: the first room "Hall": rooms/Hall.rm does not exist; there is '
      'rooms/hall.rm, but room names are matched in their letter case']),
    ("LF line ends", {"int.qun": b"[KORQUN]\nT\nhall\nHero\n10\n"},
     ["int.qun:1: the file has LF line ends; game files need CR LF, so the interpreter "
      "reads it as one single line"]),
    ("room header with a blank before it", {"rooms/study.rm": [" [KORQUN ROOM]", "S", "&DESC", "%H"]},
     ['rooms/study.rm:1: the header " [KORQUN ROOM]" must be "[KORQUN ROOM]" exactly: a '
      'blank stands before it; the room is not recognized']),
    ("room without a title", {"rooms/study.rm": ["[KORQUN ROOM]", "&DESC", "Books.", "%H"]},
     ['rooms/study.rm:2: the line after the header is the room\'s title, but it is "&DESC": '
      'the room has no title']),
    ("room without &DESC", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "Books.", "%H"]},
     ['rooms/study.rm: no "&DESC" line: the room shows no description']),
    ("description ends with %H and a blank", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H "]},
     ['rooms/study.rm:4: "%H " is shown as text: only "%H", in capitals and alone on its '
      'line, is the directive']),
    ("%I drops the %H", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%I key", "%H"]},
     ['rooms/study.rm:4: while the player carries "key", "%I key" drops the next line, the '
      '"%H" on line 5, and the description runs on']),
    ("GOTO to a missing room", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]",
                                                   "@SOUTH", "GOTO hal", "END"]},
     ['rooms/study.rm:7: "GOTO hal": rooms/hal.rm does not exist; there is rooms/hall.rm: did '
      'you mean "hall"?']),
    # Near misses of each kind: one character more, one changed, two swapped.
    ("GOTO to a missing room one character longer than a room's", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH", "GOTO halls",
                           "END"]},
     ['rooms/study.rm:7: "GOTO halls": rooms/halls.rm does not exist; there is rooms/hall.rm: did '
      'you mean "hall"?']),
    ("GOTO to a missing room with one character changed", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH", "GOTO hell",
                           "END"]},
     ['rooms/study.rm:7: "GOTO hell": rooms/hell.rm does not exist; there is rooms/hall.rm: did '
      'you mean "hall"?']),
    ("GOTO to a missing room with two characters swapped", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH", "GOTO hlal",
                           "END"]},
     ['rooms/study.rm:7: "GOTO hlal": rooms/hlal.rm does not exist; there is rooms/hall.rm: did '
      'you mean "hall"?']),
    ("GOTO to a missing room whose name is far from every room's", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH", "GOTO haxy",
                           "END"]},
     ['rooms/study.rm:7: "GOTO haxy": rooms/haxy.rm does not exist']),
    # Two neighbours changed, the first into the second: no swap, and no hint.
    ("GOTO to a missing room with two neighbouring characters changed", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH", "GOTO hxal",
                           "END"]},
     ['rooms/study.rm:7: "GOTO hxal": rooms/hxal.rm does not exist']),
    # What JSON must escape, and game bytes that are no UTF-8 and would act
    # on a terminal (the JSON report holds their visible UTF-8 form).
    ("GOTO to a missing room with a backslash", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH",
                           "GOTO cell\\ar", "END"]},
     ['rooms/study.rm:7: "GOTO cell\\ar": rooms/cell\\ar.rm does not exist']),
    ("GOTO to a missing room with 8-bit and control bytes", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@SOUTH",
                           "GOTO caf\xe9\x1b[2J", "END"]},
     ['rooms/study.rm:7: "GOTO caf\xe9^[[2J": rooms/caf\xe9^[[2J.rm does not exist']),
    ("%P to a missing room", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%P cellar", "%H"]},
     ['rooms/study.rm:4: "%P cellar": rooms/cellar.rm does not exist']),
    ("lower-case label in a room reached by GOTO", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@UP", "GOTO attic", "END"],
        "rooms/attic.rm": ["[KORQUN ROOM]", "Attic", "&DESC", "%H", "[ACTION]", "@take key", "END"]},
     ['rooms/attic.rm:6: label "@take key" holds lower-case letters; a typed line is '
      'upper-cased, so it never matches; write "@TAKE KEY"']),
    ("label with a trailing blank", {"act.qun": ["@HELP ", "SAY Help.", "END"]},
     ['act.qun:1: label "@HELP " ends with a blank; only a typed line that ends with a blank '
      'reaches it']),
    ("label before [ACTION]", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "@READ",
                                                  "SAY Words.", "END", "[ACTION]"]},
     ['rooms/study.rm:5: label "@READ" stands before the "[ACTION]" line on line 8, so it is '
      'never found']),
    ("label of a built-in command", {"act.qun": ["@LOOK", "SAY Nothing.", "END"]},
     ['act.qun:1: label "@LOOK" is never found: the turn loop answers "LOOK" itself']),
    ("duplicate label", {"act.qun": ["@HELP", "SAY One.", "END", "# again", "@HELP", "SAY Two.", "END"]},
     ['act.qun:5: label "@HELP" already stands on line 1, which is found first; this block '
      'never runs']),
    ("lower-case end", {"act.qun": ["@HELP", "SAY Help.", "end", "@JUMP", "SAY Hop.", "END"]},
     ['act.qun:3: "end" does not close block "@HELP": only "END", in capitals and alone on '
      'its line, does; the block runs on up to the "END" on line 6']),
    ("END with a trailing blank at the end of the file", {"act.qun": ["@HELP", "SAY Help.", "END "]},
     ['act.qun:3: "END " does not close block "@HELP": only "END", in capitals and alone on '
      'its line, does; the block runs on to the end of the file']),
    ("block without END before the next label", {"act.qun": ["@HELP", "SAY Help.", "@JUMP", "SAY Hop.", "END"]},
     ['act.qun:1: block "@HELP" has no "END" before the label "@JUMP" on line 3, so it runs '
      'on into it']),
    ("line that is no command", {"act.qun": ["@HELP", "SYA Help.", "END"]},
     ['act.qun:2: "SYA Help." is no command and is passed over']),
    ("command word followed by more letters", {"act.qun": ["@HELP", "SAYING it", "END"]},
     ['act.qun:2: "SAYING it": only the first 3 letters count, so this is SAY with "NG it"']),
    ("WINDOW is WIN", {"act.qun": ["@OPEN", "WINDOW", "END"]},
     ['act.qun:2: "WINDOW": only the first 3 letters count, so this is WIN']),
    ("second blank after GOTO", {"act.qun": ["@HOME", "GOTO  hall", "END"]},
     ['act.qun:2: "GOTO  hall": the second blank after GOTO makes the room name " hall"; '
      'write "GOTO hall"']),
    ("TIMER with a one-character turns field", {"act.qun": ["@BOMB", "TIMER 5 $bell", "END",
                                                            "[TIMER]", "&$bell", "END"]},
     ['act.qun:2: "TIMER 5 $bell": the turns field is columns 7-8 ("5 "), so this starts a '
      'timer named "bell" for 5 turns; write "TIMER 05 $bell"']),
    ("%T with a one-character turns field", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC",
                                                                "%T 5 bomb", "%H"]},
     ['rooms/study.rm:4: "%T 5 bomb": the turns field is columns 4-5 ("5 "), so this starts '
      'a timer named "omb" for 5 turns; write "%T 05 bomb"']),
    ("CHKITEM digit other than 0 or 1", {"act.qun": ["@X", "CHKITEM 2 key", "SAY Yes.", "END"]},
     ['act.qun:2: "CHKITEM 2 key": column 9 holds "2"; only 1 (the item is carried) and 0 (it '
      'is not) are meant, and 2 keeps the sense of the last CHKITEM']),
    ("comment after CHKITEM", {"act.qun": ["@X", "CHKITEM 1 key", "# guarded:", "SAY Yes.", "END"]},
     ['act.qun:2: the line that CHKITEM skips is read as it stands: the comment on line 3 is '
      'skipped, and the line after it always runs']),
    ("item with a comma", {"act.qun": ["@X", "SITEM key, rusty", "END"]},
     ['act.qun:2: "SITEM key, rusty": item "key, rusty" holds a comma: the inventory reads '
      'the parts as separate items, so it is never found']),
    ("item with a leading blank", {"act.qun": ["@X", "CHKITEM 1  key", "SAY Yes.", "END"]},
     ['act.qun:2: "CHKITEM 1  key": item " key" begins with a blank: the inventory reads it '
      'back as "key", so it is never found']),
    ("%G item beginning with #", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%G #1", "%H"]},
     ['rooms/study.rm:4: "%G #1": item "#1" begins with "#": the inventory file drops it as a '
      'comment line when any item is removed']),
    ("ITEM with one message line", {"act.qun": ["@X", "ITEM key", "Taken.", "END", "@Y", "SAY y", "END"]},
     ['act.qun:4: ITEM takes the two lines after it as its messages, so this "END" is a '
      'message and the block runs on up to the "END" on line 7']),
    ("room timer in a room without [TIMER]", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC",
                                                                 "%T 02 dust", "%H"]},
     ['rooms/study.rm:4: "%T 02 dust" starts a room timer, but rooms/study.rm has no "[TIMER]" '
      'line, so the timer never fires']),
    ("room timer without its label", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H",
                                                         "[ACTION]", "@WAIT", "TIMER 02 dust", "END",
                                                         "[TIMER]", "&DUST", "END"]},
     ['rooms/study.rm:7: "TIMER 02 dust" starts a room timer, but no "&dust" label follows the '
      '"[TIMER]" line of rooms/study.rm; the timer ends without running anything; "&DUST" on '
      'rooms/study.rm:10 differs only in letter case']),
    ("global timer without its label", {"act.qun": ["@HELP", "TIMER 05 $bell", "END", "[TIMER]",
                                                    "&bell", "END"]},
     ['act.qun:2: "TIMER 05 $bell" starts a global timer, but no "&$bell" label follows '
      'the "[TIMER]" line of act.qun; the timer ends without running anything; there is "&bell" '
      'on act.qun:5, but a global timer\'s label keeps its "$": write "&$bell"']),
    ("room timer whose block stands in act.qun", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%T 02 dust", "%H", "[TIMER]", "&dusk",
                           "END"],
        "act.qun": ["@HELP", "TIMER 05 $bell", "END", "[TIMER]", "&$bell", "END", "&dust", "END"]},
     ['rooms/study.rm:4: "%T 02 dust" starts a room timer, but no "&dust" label follows the '
      '"[TIMER]" line of rooms/study.rm; the timer ends without running anything; there is '
      '"&dust" on act.qun:7, but only global timers, whose names begin with "$", run blocks from '
      'act.qun']),
    ("timer label before [TIMER]", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "&dust",
                                                       "END", "[TIMER]"]},
     ['rooms/study.rm:5: label "&dust" stands before the "[TIMER]" line on line 7, so it is '
      'never found']),
    ("SAVES folder missing", {"SAVES/": "absent"},
     ["SAVES: the SAVES folder is missing, so SAVE cannot keep a game (the interpreter never "
      "creates it)"]),
    ("global action file missing", {"act.qun": "absent"},
     ['act.qun: the global action file is missing: a typed line that the room does not answer '
      'ends the game with "ACT.QUN file corrupted or not found."']),
    ("descriptor missing", {"int.qun": "absent"},
     ['int.qun: the descriptor is missing, so the folder is no game ("Game not found")']),
    ("room file with an upper-case ending", {"rooms/cellar.RM": ["[KORQUN ROOM]", "C", "&DESC", "%H"]},
     ['rooms/cellar.RM: room files are opened with the lower-case ending ".rm", so this file '
      'is never opened']),
    # What goes wrong only in play: a skip that leaves a command's lines to
    # run on their own, items and rooms that nothing leads to, long lines.
    ("CHKITEM skipping an ITEM, whose message then runs as GOTO", {
        "act.qun": ["@X", "CHKITEM 1 key", "ITEM lamp", "Goto is a word.", "You have it.", "END"]},
     ['act.qun:2: when its test fails, "CHKITEM 1 key" skips "ITEM lamp" but not its message '
      'lines, which then run as commands: line 4 "Goto is a word." runs as GOTO; give each line '
      'its own CHKITEM, with SITEM and SAY in place of ITEM']),
    ("CHKITEM skipping the next CHKITEM", {
        "act.qun": ["@X", "CHKITEM 1 key", "CHKITEM 0 lamp", "SAY Yes.", "END",
                    "@Y", "SITEM lamp", "END"]},
     ['act.qun:2: when its test fails, "CHKITEM 1 key" skips "CHKITEM 0 lamp", the next test, so '
      '"SAY Yes." on line 4 runs when the player lacks "key" or lacks "lamp", not only when both '
      'tests pass; a CHKITEM guards only the one line after it, so tests cannot be chained: give '
      'the guarded line one test (a "$" item can note that both hold)']),
    ("item tested that no line gives, near one that is given", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%I crow bar", "A crowbar.", "%H",
                           "[ACTION]", "@TAKE BAR", "SITEM crowbar", "END", "@X BAR",
                           "CHKITEM 1 crow bar", "SAY Iron.", "END"]},
     ['rooms/study.rm:4: "%I crow bar" tests "crow bar", but no ITEM, SITEM or %G line gives it, '
      'so the player never carries it; "crowbar", given on rooms/study.rm:9, differs only in '
      'blanks (1 more line uses it)']),
    ("item taken away that no line gives", {"act.qun": ["@X", "RMITEM kye", "END"]},
     ['act.qun:2: "RMITEM kye" takes away "kye", but no ITEM, SITEM or %G line gives it, so this '
      'does nothing; "key", given on rooms/hall.rm:11, differs by one character']),
    ("room that nothing names", {"rooms/cellar.rm": ["[KORQUN ROOM]", "C", "&DESC", "%H", "[ACTION]",
                                                     "@L", "GOTO cellar", "END"]},
     ['rooms/cellar.rm: nothing leads to this room: no GOTO or %P line names "cellar", so it is '
      'never entered']),
    ("room named only by a timer that nothing starts", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[TIMER]", "&trap", "GOTO attic",
                           "END"],
        "rooms/attic.rm": ["[KORQUN ROOM]", "A", "&DESC", "%H"]},
     ['rooms/attic.rm: no way from the first room "hall" leads here: the player never reaches '
      'rooms/study.rm:7, the line that names "attic"']),
    ("room named only from a room that nothing names", {
        "rooms/crypt.rm": ["[KORQUN ROOM]", "Crypt", "&DESC", "%P attic", "%H"],
        "rooms/attic.rm": ["[KORQUN ROOM]", "A", "&DESC", "%H"]},
     ['rooms/attic.rm: no way from the first room "hall" leads here: the player never reaches '
      'rooms/crypt.rm:4, the line that names "attic"',
      'rooms/crypt.rm: nothing leads to this room: no GOTO or %P line names "crypt", so it is '
      'never entered']),
    ("line longer than the interpreter reads", {"act.qun": ["@HELP", "SAY " + "x" * 32764, "END"]},
     ["act.qun:2: this line is 32768 bytes long; the interpreter reads only its first 32767 bytes "
      "and skips the rest of it"]),
]

# Sound variants of the sound game: each must report nothing.
SOUND_CASES = [
    ("TIMER with a blank and one digit", {"act.qun": ["@HELP", "TIMER  5 $bell", "END", "[TIMER]",
                                                      "&$bell", "END"]}),
    ("%T with a blank and one digit", {"rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC",
                                                          "%T  5 dust", "%H", "[TIMER]", "&dust",
                                                          "END"]}),
    ("room reached only through a global timer started by a global action", {
        "act.qun": ["@HELP", "TIMER 05 $bell", "END", "[TIMER]", "&$bell", "GOTO attic", "END"],
        "rooms/attic.rm": ["[KORQUN ROOM]", "A", "&DESC", "%H"]}),
    ("room reached only through a room timer of a room passed on to", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%T 02 dust", "%P attic", "%H"],
        "rooms/attic.rm": ["[KORQUN ROOM]", "A", "&DESC", "%H", "[TIMER]", "&dust", "GOTO cellar",
                           "END"],
        "rooms/cellar.rm": ["[KORQUN ROOM]", "C", "&DESC", "%H"]}),
    ("CHKITEM guarding an ITEM whose messages are plain text", {
        "act.qun": ["@X", "CHKITEM 1 key", "ITEM lamp", "You find a lamp.", "You have it.", "END"]}),
    ("line as long as the interpreter reads", {"act.qun": ["@HELP", "SAY " + "x" * 32763, "END"]}),
]

# What --notes adds: each game and all its notes.
NO_WIN = "int.qun: note: no block holds a WIN line, so the game cannot be won"
STUDY_IS_A_TRAP = ("rooms/study.rm: note: the player cannot leave this room: no GOTO or %P of its "
                   "own and no global action or timer moves the player, and nothing here ends "
                   "the game")
NOTE_CASES = [
    ("the sound game", {}, [NO_WIN, STUDY_IS_A_TRAP]),
    ("item given that nothing tests", {"act.qun": ["@X", "SITEM lamp", "WIN", "END"]},
     ['act.qun:2: note: "SITEM lamp" gives "lamp", but no CHKITEM, %I or %N line tests it and no '
      'RMITEM takes it away; the player only sees it in INV', STUDY_IS_A_TRAP]),
    ("timer block that nothing starts, and a way back", {
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]", "@S", "GOTO hall",
                           "END", "[TIMER]", "&dust", "LOSE", "END"]},
     [NO_WIN, 'rooms/study.rm:10: note: no TIMER or %T line starts the timer "dust", so block '
              '"&dust" never runs']),
    ("a global action that moves, and a room that never looks there", {
        "act.qun": ["@HOME", "GOTO hall", "END", "@X", "SITEM $note", "END"]},
     [NO_WIN, STUDY_IS_A_TRAP,
      'act.qun:5: note: "SITEM $note" gives "$note", but no CHKITEM, %I or %N line tests it and no '
      'RMITEM takes it away, and INV does not list it, so it changes nothing']),
    ("a global action that moves is a way out of a room with [ACTION]", {
        "act.qun": ["@HOME", "GOTO hall", "END"],
        "rooms/study.rm": ["[KORQUN ROOM]", "S", "&DESC", "%H", "[ACTION]"]},
     [NO_WIN]),
]


def write_game(folder, changes):
    """The sound game with these changes; a file changed to "absent" is left out."""
    files = dict(SOUND, **changes)
    lib.write_game(folder, {path: content for path, content in files.items()
                            if content != "absent"})


def json_form(text):
    """A report's text as the JSON report gives it: valid UTF-8 as it is,
    other bytes above 127 as their code page 437 glyphs (as a terminal
    shows them)."""
    raw = text.encode("latin-1")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp437")


def summary(findings):
    if not findings:
        return "no problems found"
    files = {line.split(":")[0] for line in findings}
    return "%d problem%s in %d file%s" % (len(findings), "" if len(findings) == 1 else "s",
                                          len(files), "" if len(files) == 1 else "s")


class Checker(unittest.TestCase):
    def setUp(self):
        if not os.access(lib.CHECKER, os.X_OK):
            self.fail("korqun-check not built at " + lib.CHECKER)
        self.scratch = tempfile.mkdtemp(prefix="korqun-check-")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def check_bytes(self, *args, cwd=None):
        return lib.run([lib.CHECKER, *args], cwd=cwd or self.scratch)

    def check(self, *args, cwd=None):
        result = self.check_bytes(*args, cwd=cwd)
        return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")

    def test_a_sound_game_reports_nothing(self):
        write_game(os.path.join(self.scratch, "game"), {})
        self.assertEqual(self.check("game"), (0, "no problems found\n", ""))
        for name, changes in SOUND_CASES:
            with self.subTest(name):
                folder = os.path.join(self.scratch, name.replace(" ", "_"))
                write_game(folder, changes)
                self.assertEqual(self.check(os.path.basename(folder)), (0, "no problems found\n", ""))

    def test_notes_show_only_when_asked_for(self):
        for name, changes, notes in NOTE_CASES:
            with self.subTest(name):
                folder = os.path.join(self.scratch, name.replace(" ", "_"))
                write_game(folder, changes)
                prefix = os.path.basename(folder) + "/"
                self.assertEqual(self.check(prefix), (0, "no problems found\n", ""))
                expected = sorted(notes)
                status, out, err = self.check("--notes", prefix)
                lines = out.splitlines()
                self.assertEqual((status, err, lines[-1]),
                                 (0, "", "no problems found, %d note%s" % (len(expected), "" if len(expected) == 1 else "s")))
                self.assertEqual(sorted(line[len(prefix):] for line in lines[:-1]), expected)

    def test_json_report(self):
        write_game(os.path.join(self.scratch, "game"), {
            "int.qun": ["[KORQUN]", "T", "hall", "Hero", "ten"]})
        status, out, err = self.check("--format=json", "--notes", "game")
        self.assertEqual((status, err), (1, ""))
        findings = json.loads(out)
        self.assertEqual(findings[0], {"file": "game/int.qun", "line": None, "severity": "note",
                                       "message": "no block holds a WIN line, so the game cannot "
                                                  "be won"})
        self.assertEqual(findings[1], {"file": "game/int.qun", "line": 5, "severity": "problem",
                                       "message": 'the maximum points "ten" are no number, so the '
                                                  "maximum is 0"})
        self.assertEqual(len(findings), 3)
        # The format may follow as the next argument; without --notes the
        # notes stay out; a sound game gives an empty array.
        self.assertEqual(len(json.loads(self.check("--format", "json", "game")[1])), 1)
        write_game(os.path.join(self.scratch, "sound"), {})
        self.assertEqual(self.check("--format=json", "sound"), (0, "[]\n", ""))

    def test_about_gives_the_title_as_it_is_shown_with_the_summary_and_the_findings(self):
        # The title line after a comment, read by the interpreter's rules: an
        # escape sequence, a code page 437 byte and a mark that reorders text.
        cases = [
            ("utf-8", b"Caf\xc3\xa9 \xe2\x80\xae\x1b[2J \xc2\x9b", "Café \ufffd^[[2J M-^["),
            ("code page 437", b"Caf\x82 \x1b]0;x\x07", "Café ^[]0;x^G"),
            ("empty", b"", ""),
        ]
        for name, title, shown in cases:
            with self.subTest(name):
                folder = os.path.join(self.scratch, "game")
                lib.write_game(folder, {"int.qun": b"# about\r\n[KORQUN]\r\n" + title +
                                        b"\r\nhall\r\nHero\r\nten\r\n"})
                write_game(folder, {"int.qun": "absent"})
                status, out, err = self.check("--format=json", "--about", "--notes", "game")
                self.assertEqual((status, err), (1, ""))
                about = json.loads(out.encode("latin-1").decode("utf-8"))
                self.assertEqual(list(about), ["title", "summary", "findings"])
                self.assertEqual(about["title"], shown)
                self.assertEqual(about["summary"], "1 problem in 1 file, 2 notes")
                plain = self.check("--format=json", "--notes", "game")[1]
                self.assertEqual(about["findings"], json.loads(plain))
        write_game(os.path.join(self.scratch, "sound"), {})
        self.assertEqual(self.check("--format", "json", "--about", "sound"),
                         (0, '{\n  "title": "Test Game",\n  "summary": "no problems found",\n'
                             '  "findings": []\n}\n', ""))

    def test_game_bytes_that_would_act_on_a_terminal_are_shown_visibly(self):
        # An escape sequence in a room file's name and in lines quoted by
        # findings: the checker shows it as the interpreter does, never raw.
        esc = "\x1b]0;owned\x07\x1b[2J"
        write_game(os.path.join(self.scratch, "game"), {
            "rooms/study.rm": ["[KORQUN ROOM]", "S" + esc, "&DESC", "%H", "[ACTION]",
                               "@UP", "GOTO attic" + esc, "SYA " + esc, "END"],
            "rooms/c" + esc + ".rm": ["[KORQUN ROOM]", "Cellar" + esc, "&DESC", "%H", "[ACTION]",
                                      "@go" + esc, "END"]})
        shown = "^[]0;owned^G^[[2J"
        for args in [("game",), ("--format=json", "game"), ("--map", "game")]:
            with self.subTest(args=args):
                result = self.check_bytes(*args)
                self.assertNotIn(b"\x1b", result.stdout + result.stderr)
                self.assertNotIn(b"\x07", result.stdout + result.stderr)
                self.assertIn(shown.encode(), result.stdout)
        status, out, _ = self.check("game")
        self.assertIn('game/rooms/study.rm:7: "GOTO attic%s": rooms/attic%s.rm does not exist'
                      % (shown, shown), out)
        self.assertIn('game/rooms/study.rm:8: "SYA %s" is no command' % shown, out)
        self.assertIn('game/rooms/c%s.rm: nothing leads to this room' % shown, out)
        self.assertIn('game/rooms/c%s.rm:6: label "@go%s" holds lower-case letters' % (shown, shown),
                      out)
        # A folder name typed by the user is shown the same way.
        result = self.check_bytes("no" + esc)
        self.assertEqual(result.returncode, 2)
        self.assertNotIn(b"\x1b", result.stderr)

    def test_each_broken_game_reports_its_one_problem(self):
        for name, changes, findings in CASES:
            with self.subTest(name):
                folder = os.path.join(self.scratch, name.replace(" ", "_"))
                write_game(folder, changes)
                before = sorted(os.listdir(folder))
                status, out, err = self.check(os.path.basename(folder) + "/")
                prefix = os.path.basename(folder) + "/"
                expected = "".join(prefix + f + "\n" for f in findings) + summary(findings) + "\n"
                self.assertEqual((status, out, err), (1, expected, ""))
                self.assertEqual(sorted(os.listdir(folder)), before)  # nothing written
                # The same findings in JSON: valid UTF-8, each message whole.
                result = self.check_bytes("--format=json", prefix)
                self.assertEqual((result.returncode, result.stderr), (1, b""))
                self.assertNotIn(b"\x1b", result.stdout)
                reported = [(f["file"], f["line"], f["message"])
                            for f in json.loads(result.stdout.decode("utf-8"))]
                wanted = []
                for finding in findings:
                    where, message = re.match(r"([^:]+(?::\d+)?): (.*)$", finding).groups()
                    path, _, line = where.partition(":")
                    wanted.append((prefix + path, int(line) if line else None, json_form(message)))
                self.assertEqual(reported, wanted)

    def test_several_problems_are_counted_by_file(self):
        write_game(os.path.join(self.scratch, "game"), {
            "int.qun": ["[KORQUN]", "T", "hall", "Hero", "ten"],
            "act.qun": ["@HELP", "SYA h", "GOTOX", "END"]})
        status, out, _ = self.check("game")
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines()[-1], "3 problems in 2 files")
        self.assertEqual([line.split(": ")[0] for line in out.splitlines()[:-1]],
                         ["game/act.qun:2", "game/act.qun:3", "game/int.qun:5"])

    def test_the_sample_game_reports_nothing(self):
        games = lib.copy_games(os.path.join(self.scratch, "games"))
        names = sorted(n for n in os.listdir(games) if os.path.isfile(os.path.join(games, n, "int.qun")))
        if not names:
            self.skipTest("no sample game")
        for name in names:
            with self.subTest(name):
                self.assertEqual(self.check(name, cwd=games), (0, "no problems found\n", ""))

    def test_usage_errors(self):
        write_game(os.path.join(self.scratch, "game"), {})
        os.makedirs(os.path.join(self.scratch, "empty"))
        for args, message in [((), "korqun-check: no game folder named"),
                              (("game", "game"), "korqun-check: only one game folder at a time"),
                              (("nowhere",), "korqun-check: nowhere: no such folder"),
                              (("game/int.qun",), "korqun-check: game/int.qun: no such folder"),
                              (("--verbose", "game"), "korqun-check: unknown option '--verbose'"),
                              (("--note", "game"), "korqun-check: unknown option '--note'"),
                              (("--format=xml", "game"),
                               "korqun-check: option '--format' takes text or json, not \"xml\""),
                              (("game", "--format"),
                               "korqun-check: option '--format' needs a value (FORMAT)"),
                              (("--about", "game"),
                               "korqun-check: option '--about' goes with '--format=json'"),
                              (("--map", "--notes", "game"),
                               "korqun-check: option '--map' writes only the map, without "
                               "'--notes' or '--format'"),
                              (("--map", "empty"), "korqun-check: empty: no game here (no int.qun)")]:
            with self.subTest(args=args):
                status, out, err = self.check(*args)
                self.assertEqual((status, out), (2, ""))
                self.assertEqual(err, message + "; usage: korqun-check [--notes] [--format=json] "
                                 "[--map] FOLDER\n")

    def test_help_and_version(self):
        for option in ("-h", "--help"):
            status, out, err = self.check(option, "game")  # a folder after it changes nothing
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(out.startswith("usage: korqun-check [--notes] [--format=json] FOLDER\n"))
            self.assertIn("--map", out)
        status, out, err = self.check("--version")
        self.assertEqual((status, out, err), (0, "korqun-check (Kor-QUN v1.10b build 200708d)\n", ""))


if __name__ == "__main__":
    unittest.main()
