#!/usr/bin/env python3
"""End-to-end tests of the keys vorn reads in a real terminal emulator (tmux): the line
editor's keys as a terminal sends them, Esc with a control key as its Alt form, and bytes no
keyboard sends.

Usage: keys_test.py PATH/TO/vorn [unittest arguments, e.g. -k NAME -v]
"""

import string
import time

import tmux_driver
from tmux_driver import (
    ANY_KEY, BLUE, BRIGHT_WHITE, Bounded, LAT_PROMPT, LOCATION, LON_PROMPT, MV_PROMPT, PITTSBURGH,
    PRINTOUT, TmuxRun, final_screen, needs_tmux, title_screen)


KEY_LINE = "".join(str(n).ljust(8) for n in range(1, 11)).rstrip()
NAMED_KEYS = {"Left", "Right", "Home", "End", "IC", "DC", "BSpace", "C-Left", "C-Right", "Tab",
              "Escape"}
LONG = (string.ascii_letters + string.digits) * 5  # 310 characters, no two neighbours alike


@needs_tmux
class KeyTableTest(Bounded):
    """A sample of the line editor's keys as a terminal sends them, on the location line.

    TERM=tmux-256color, the name tmux itself gives: its terminfo says Backspace is ^H while
    tmux sends ^?, as most Linux terminals do. The heading with the city the program finally
    took is read back from the pane's history after the run.
    """

    def expect(self, run, line, index):
        """The location line reads `line`, the cursor stands at `index` in it."""
        return run.wait_line(6, LOCATION + line, 58 + index)

    def test_editing_keys(self):
        with TmuxRun("tmux-256color") as run:
            self.expect(run, "", 0)
            steps = [  # keys, then the line and the cursor index they leave
                (["abc def"], "abc def", 7),
                (["Left"], "abc def", 6),
                (["Home"], "abc def", 0),
                (["End"], "abc def", 7),
                (["Right", "x"], "abc def x", 9),  # Right at the end entered a blank
                (["Home", "IC", "Z", "Y"], "ZYabc def x", 2),  # insert mode
                (["DC"], "ZYbc def x", 2),
                (["Home", "BSpace"], "Ybc def x", 0),  # at index 0: the character under it
                (["C-Right"], "Ybc def x", 4),
                (["C-Right"], "Ybc def x", 8),
                (["C-Left"], "Ybc def x", 4),
                (["Tab"], "Ybc     x", 8),  # 4 blanks typed over "def "
                (["Escape"], "", 0),
                (["q"], "q", 1),
            ]
            for keys, line, index in steps:
                for key in keys:
                    if key in NAMED_KEYS:
                        run.keys(key)
                    else:
                        run.paste(key)
                self.expect(run, line, index)

            bells = run.bells()
            run.keys("F1")
            run.paste("r")
            self.expect(run, "qr", 2)
            self.assertEqual(run.bells(), bells, "F1 rang the bell")
            run.keys("Up")
            run.until(lambda: run.bells() > bells, "the bell for Up")
            run.paste("s")
            self.expect(run, "qrs", 3)

            run.keys("C-t")
            screen = run.wait_line(25, KEY_LINE)
            self.assertEqual([(c.fg, c.bg) for c in screen.cells[24] if c.ch.strip()],
                             [(BRIGHT_WHITE, BLUE)] * 11, "key line colours")
            run.keys("C-t")
            run.wait_line(25, "")

            # the 255-character limit: typed key by key once the line is nearly full
            run.keys("Escape")
            self.expect(run, "", 0)
            run.paste(LONG[:250])
            # row 6 holds the prompt and 23 characters, rows 7 and 8 eighty each
            run.wait_line(9, LONG[183:250], 68)
            run.type(LONG[250:255])
            run.wait_line(9, LONG[183:255], 73)
            bells = run.bells()
            run.paste(LONG[255:300])
            run.until(lambda: run.bells() > bells, "the bell for a full line")
            run.keys("Enter")

            # the latitude line: Ins puts the missing digit in
            row = run.shows_line(LAT_PROMPT).cursor[1]
            run.paste("4,30")
            run.keys("Home", "Right", "IC")
            run.paste("0")
            run.wait_line(row, LAT_PROMPT + "40,30", 39)
            run.keys("Enter")
            for prompt, text in zip([LON_PROMPT, MV_PROMPT, PRINTOUT], PITTSBURGH[2:]):
                run.answer(prompt, text)
            self.assertEnded(run, 0)

            pane = run.history()
            city = pane.find("for the city of")
            self.assertEqual(pane.text(city), " " * 9 + "for the city of")
            self.assertEqual("".join(pane.text(r) for r in range(city + 1, city + 5)),
                             LONG[:255], "the city the program took")
            self.assertEqual(pane.text(city + 5), " " * 9 + "At a Latitude of   40.50")
            screen = run.view()
            self.assertScreen(screen, [(t, None) for t in screen.texts()])  # all of it on blue


# ---------------------------------------------------------------------------------------------
# Alt with a control key: Esc and the key in one burst

@needs_tmux
class AltFormsTest(Bounded):
    """Esc followed at once by a control key is the Alt form of that key, not Esc and the key."""

    def test_alt_enter_after_pitt_keeps_the_answer_waiting(self):
        for name, press in [("M-Enter", lambda run: run.keys("M-Enter")),
                            ("ESC CR", lambda run: run.raw(b"\x1b\r"))]:
            with self.subTest(key=name), TmuxRun() as run:
                run.shows_line(LOCATION)
                run.type("Pitt")
                run.shows_line(LOCATION + "Pitt")
                press(run)
                time.sleep(0.3)  # time enough for a wiped line or the next question to show
                screen = run.shows_line(LOCATION + "Pitt")
                self.assertFalse(screen.find("Latitude"), screen.dump())
                run.type("sburgh")
                run.shows_line(LOCATION + "Pittsburgh")
                run.keys("Enter")
                run.shows_line(LAT_PROMPT)
                for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT],
                                        PITTSBURGH[1:]):
                    run.answer(prompt, text)
                self.assertEnded(run, 0)

    def test_esc_ctrl_c_breaks_after_the_typed_text(self):
        with TmuxRun() as run:
            run.shows_line(LOCATION)
            run.type("Pitt")
            run.keys("Left", "Left")
            run.raw(b"\x1b\x03")
            screen = run.wait_line(7, ANY_KEY)
            self.assertEqual(screen.text(6), LOCATION + "Pitt*Break*")
            run.press_until_end()
            self.assertEnded(run, 130)


# ---------------------------------------------------------------------------------------------
# Bytes no keyboard sends, and a terminal that changes size

@needs_tmux
class HostileTerminalTest(Bounded):
    """Bytes no keyboard sends, and a terminal that changes size, while a question waits."""

    JUNK = [b"\xff\xfe", b"\xc3(", b"\xe2\x82", b"\x9b2J", b"\x1b]0;HACKED\x07", b"\x1b[?1049h",
            b"\x1b[2J", b"\x1b[31m", b"\x1bc", b"\x1b[?25l", b"\x1b[6n"]

    def test_junk_and_control_codes_in_the_city(self):
        with TmuxRun("xterm-256color") as run:
            run.shows_line(LOCATION)
            modes = run.modes()
            for junk in self.JUNK:
                run.raw(junk)
            run.paste("Oslo")
            run.wait_screen(lambda s: s.text(6).endswith("Oslo"), "Oslo after the junk")
            self.assertScreen(run.view(), title_screen(80, 25)[:5])
            self.assertEqual(run.modes(), modes, "terminal modes changed by typed bytes")
            self.assertEqual(run.display("#{pane_title}"), run.title, "title set by typed bytes")

            # control codes that enter the line show as their glyphs; NUL never enters it
            run.keys("Escape")
            run.wait_line(6, LOCATION, 58)
            run.keys("C-a")
            run.raw(b"\0")
            run.keys("C-o", "C-x", "C-z")
            run.paste("é¢Oslo")
            city = "\u263a\u263c\u2191\u2192é¢Oslo"
            run.wait_line(6, LOCATION + city, 58 + len(city))
            run.keys("Enter")
            for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT], PITTSBURGH[1:]):
                run.answer(prompt, text)
            self.assertEnded(run, 0)
            pane = run.history()
            self.assertTrue(pane.find(" " * 9 + "for the city of   " + city), pane.dump())

    def test_terminal_strings_leave_the_answer_untouched(self):
        """Replies to other programs' queries, as a multiplexer may pass them on: each string
        is read to its terminator, a control sequence too long to keep to its final byte."""
        strings = [b"\x1b]0;title\x07", b"\x1b]11;rgb:0000/0000/0000\x1b\\", b"\x1bPqabc\x1b\\",
                   b"\x1bP1$r0;1m\x1b\\", b"\x1b_Gi=1;OK\x1b\\", b"\x1b^pm\x1b\\",
                   b"\x1bXsos\x1b\\", b"\x1b[" + b";".join([b"1"] * 2000) + b"m"]
        with TmuxRun() as run:
            run.shows_line(LOCATION)
            run.type("Pitt")
            run.shows_line(LOCATION + "Pitt")
            for junk in strings:
                run.raw(junk)
            run.type("sburgh")
            run.shows_line(LOCATION + "Pittsburgh")
            self.assertEqual(run.bells(), 0)
            run.keys("Enter")
            for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT], PITTSBURGH[1:]):
                run.answer(prompt, text)
            self.assertEnded(run, 0)
            self.assertScreen(run.view(), final_screen(25))

    def test_resize_during_questions(self):
        with TmuxRun() as run:
            run.shows_line(LOCATION)
            run.resize(100, 30)
            run.answer(LOCATION, "Pittsburgh")
            run.answer(LAT_PROMPT, "40,30")
            # a smaller terminal cannot show the program's 25 rows: answer blind, typing ahead
            run.shows_line(LON_PROMPT)
            run.resize(70, 20)
            for text in PITTSBURGH[2:]:
                run.type(text)
                run.keys("Enter")
            self.assertEnded(run, 0)


if __name__ == "__main__":
    tmux_driver.main(__doc__)
