#!/usr/bin/env python3
"""The settings file through the real binary: what it cannot take is a
warning on standard error after the run, never an error, and the dialogue
is the same with the file, without it and with --no-config."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import korqun_testlib as lib  # noqa: E402

TYPED = b"g\n\njump\nquit\n"


class SettingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = lib.hall_game_folder(self, "korqun-settings-",
                                           b"@JUMP", b"SAY Boing", b"SCORE 5", b"END")
        self.config = os.path.join(self.folder, "config")
        self.conf = os.path.join(self.config, "korqun", "korqun.conf")
        os.makedirs(os.path.dirname(self.conf))
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config)

    def play(self, *args, env=None):
        return lib.play(self.folder, TYPED, *args, env=env or self.env)

    def test_what_the_file_cannot_give_is_a_warning_after_the_same_dialogue(self):
        plain = self.play()
        self.assertEqual((plain.returncode, plain.stderr), (0, b""))
        conf = self.conf.encode()
        for name, text, warnings in [
                ("known keys", b"# mine\ntranscripts = no\nscreen-reader = yes\n", b""),
                ("an unknown key", b"colour = green\n",
                 b"korqun: " + conf + b":1: unknown setting \"colour\"\n"),
                ("a bad value and a line without =", b"transcripts = maybe\r\n\r\nloud\r\n",
                 b"korqun: " + conf + b":1: \"transcripts\" takes yes or no, not \"maybe\"\n"
                 b"korqun: " + conf + b":3: not a setting (a setting is \"key = value\")\n")]:
            with self.subTest(name):
                with open(self.conf, "wb") as f:
                    f.write(text)
                run = self.play()
                self.assertEqual(run.stdout, plain.stdout)
                self.assertEqual((run.returncode, run.stderr), (0, warnings))
                ignored = self.play("--no-config")
                self.assertEqual((ignored.stdout, ignored.stderr), (plain.stdout, b""))

    def test_the_file_is_found_under_the_home_when_no_configuration_home_is_set(self):
        home = os.path.join(self.folder, "home")
        lib.write_file(os.path.join(home, ".config", "korqun", "korqun.conf"), b"what = ever\n")
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        run = self.play(env=env)
        self.assertIn(b"home/.config/korqun/korqun.conf:1: unknown setting \"what\"", run.stderr)

    def test_a_file_that_cannot_be_read_is_a_warning(self):
        os.mkdir(self.conf)
        run = self.play()
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"korqun: " + self.conf.encode() + b": Is a directory\n")


if __name__ == "__main__":
    unittest.main()
