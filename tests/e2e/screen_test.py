#!/usr/bin/env python3
"""End-to-end tests of vorn's screen in a real terminal emulator (tmux): the dialogue in
terminals of several kinds and sizes, the history that scrolls away, a resize at any point,
and the harness that reads the screen back.

Usage: screen_test.py PATH/TO/vorn [unittest arguments, e.g. -k NAME -v]
"""

import fcntl
import os
import re
import shlex
import signal
import struct
import termios
import time
import unittest

import tmux_driver
from tmux_driver import (
    ANY_KEY, BLUE, BRIGHT_WHITE, Bounded, LAT_PROMPT, LIGHT_RED, LOCATION, LON_PROMPT, MV_PROMPT,
    PITTSBURGH, PRINTOUT, REPORT_RE, TmuxRun, WAIT, console, final_screen, needs_tmux, outside,
    parse_capture, title_screen, transcript)


@needs_tmux
class HarnessTest(unittest.TestCase):
    """The harness itself, on stand-in commands."""

    def test_sgr_forms_map_to_pc_colours(self):
        cases = [  # capture text, expected (fg, bg) of its first cell
            ("\x1b[1m\x1b[37m\x1b[44mA", (BRIGHT_WHITE, BLUE)),
            ("\x1b[91;44mA", (LIGHT_RED, BLUE)),
            ("\x1b[38;5;15m\x1b[48;5;4mA", (BRIGHT_WHITE, BLUE)),
            ("\x1b[1;31m\x1b[44mA", (LIGHT_RED, BLUE)),
            ("\x1b[34mA", (BLUE, None)),
            ("\x1b[44m\x1b[0mA", (None, None)),
            ("\x1b[7;31;44mA", (BLUE, 4)),
        ]
        for text, colours in cases:
            with self.subTest(text=text):
                cell = parse_capture(text, 4, 1)[0][0]
                self.assertEqual((cell.ch, cell.fg, cell.bg), ("A",) + colours)
        # the pen carries over into the next line
        rows = parse_capture("\x1b[44mA\nB", 2, 2)
        self.assertEqual(rows[1][0].bg, BLUE)

    def test_stand_in_screen_keys_and_bell(self):
        script = ("printf '\\033[44m\\033[2J\\033[H\\033[1;37mab\\033[0;44;91mcd\\033[3;5H'; "
                  "stty -echo; IFS= read -r line; printf '%s\\a' \"$line\"; stty echo")
        with TmuxRun(width=20, height=4, command=f"sh -c {shlex.quote(script)}") as run:
            s = run.wait_text("abcd")
            self.assertEqual([(c.ch, c.fg, c.bg) for c in s.cells[0][:4]],
                             [("a", 15, 1), ("b", 15, 1), ("c", 12, 1), ("d", 12, 1)])
            self.assertEqual(s.cursor, (5, 3))
            self.assertIsNone(s.cells[3][0].bg)  # erased cells: the capture does not know
            self.assertTrue(all(c.bg == BLUE for row in run.view().cells for c in row))
            run.type("héllo")
            run.keys("Enter")
            self.assertEqual(run.result(), (0, True))
            self.assertEqual(run.wait_text("héllo").text(3), "    héllo")
            self.assertEqual(run.until(run.bells, "a bell"), 1)


@needs_tmux
class DialogueTest(Bounded):
    """The Pittsburgh dialogue typed key by key, in terminals of several kinds and sizes."""

    def run_pittsburgh(self, term, width, height):
        """The console's 80x25 screen at the pane's top left, nothing beside or below it."""
        with TmuxRun(term, width, height) as run:
            run.wait_line(6, LOCATION, 58)
            screen = run.view()
            self.assertScreen(console(screen), title_screen(80, 25))
            self.assertEqual(outside(screen), [])
            self.assertEqual(screen.cursor, (58, 6))
            self.assertTrue(run.raw_mode(), "terminal not in raw mode at a question")
            run.dialogue()
            self.assertEnded(run, 0)
            screen = run.view()
            self.assertScreen(console(screen), final_screen(25))
            self.assertEqual(outside(screen), [])
            self.assertEqual(screen.cursor, (1, 24))
            self.assertEqual(run.display("#{cursor_flag}"), "1", "cursor left hidden")

    def test_terminals_80x25(self):
        for term in ["xterm-256color", "tmux-256color", "screen", "linux"]:
            with self.subTest(term=term):
                self.run_pittsburgh(term, 80, 25)

    def test_large_terminal_shows_the_screen_at_its_top_left(self):
        self.run_pittsburgh("xterm-256color", 132, 43)

    def test_narrow_terminal_shows_the_part_that_fits(self):
        """The layout is the console's 80 columns; 60x20 shows the rows and columns up to the
        cursor."""
        with TmuxRun("xterm-256color", 60, 20) as run:
            run.wait_line(6, LOCATION, 58)
            self.assertScreen(run.view(), [(t[:60], fg) for t, fg in title_screen(80, 25)[:20]])
            for text in PITTSBURGH:  # typed ahead: the longest question does not fit the pane
                run.type(text)
                run.keys("Enter")
            self.assertEnded(run, 0)
            screen = run.view()
            self.assertScreen(screen, [(t[:60], fg) for t, fg in final_screen(25)[4:24]])
            self.assertEqual(screen.cursor, (1, 20))

    def test_terminals_without_colour(self):
        for term in ["vt100", "dumb"]:
            with self.subTest(term=term), TmuxRun(term) as run:
                run.shows_line(LOCATION)
                self.assertTrue(run.raw_mode(), "terminal not in raw mode at a question")
                run.dialogue()
                self.assertEnded(run, 0)
                screen = run.screen()
                for line, _ in transcript()[-22:]:
                    self.assertTrue(screen.find(line.rstrip()), f"{line!r} missing\n{screen.dump()}")
                colours = {(c.fg, c.bg) for row in screen.cells for c in row}
                self.assertEqual(colours, {(None, None)}, "colours sent to a terminal without them")


# ---------------------------------------------------------------------------------------------
# The terminal's history and its size: what scrolls away stays readable, a resize keeps the
# answer in view, and no scroll region is left behind, whatever ends the run

REDO = "Redo from start"


def with_redo(lines):
    """The transcript of a run whose first latitude answer, "4o,30", is refused once."""
    at = next(i for i, (t, _) in enumerate(lines) if t == LAT_PROMPT + "40,30")
    return lines[:at] + [(LAT_PROMPT + "4o,30", BRIGHT_WHITE), ("", None), (REDO, BRIGHT_WHITE)] \
        + lines[at:]


def resize_settled(run, width, height):
    """Resizes the pane and waits until its terminal device has the new size too (tmux passes
    it on a moment later), so that the program's next look at the size sees it."""
    run.resize(width, height)

    def settled():
        fd = os.open(run.display("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            rows, cols = struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, bytes(8)))[:2]
        finally:
            os.close(fd)
        return (cols, rows) == (width, height)
    run.until(settled, f"the terminal to be {width}x{height}")


def keys_read(run):
    """Whether the program has read every key sent to its terminal so far."""
    fd = os.open(run.display("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, bytes(4)))[0] == 0
    finally:
        os.close(fd)


@needs_tmux
class ScrollbackAndResizeTest(Bounded):

    def assertHistory(self, run, expected):
        """The pane's history and screen: the expected lines, each exactly once, in their
        colours on blue, then the cursor row and the bottom row, both blank."""
        pane = run.history()
        texts = pane.texts()
        self.assertEqual(texts, [t.rstrip() for t, _ in expected] + ["", ""], pane.dump())
        for r, (text, fg) in enumerate(expected, 1):
            cells = [c for c in pane.cells[r - 1] if c.ch.strip()]
            self.assertTrue(all(c.fg == fg and c.bg == BLUE for c in cells),
                            f"line {r} {text!r}: {cells[:3]}, expected fg {fg} on blue")

    def test_history_holds_the_whole_run(self):
        for term in ["xterm-256color", "screen-256color", "linux"]:
            for redo in [False, True]:
                with self.subTest(term=term, redo=redo), TmuxRun(term) as run:
                    if redo:
                        run.answer(LOCATION, "Pittsburgh")
                        run.answer(LAT_PROMPT, "4o,30")
                        run.wait_text(REDO)
                        for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT],
                                                PITTSBURGH[1:]):
                            run.answer(prompt, text)
                    else:
                        run.dialogue()
                    self.assertEnded(run, 0)
                    self.assertHistory(run, with_redo(transcript()) if redo else transcript())

    def test_resize_at_the_printout_question(self):
        with TmuxRun() as run:
            run.dialogue(PITTSBURGH[:4])
            run.shows_line(PRINTOUT)
            run.type("x")
            run.shows_line(PRINTOUT + "x")
            self.assertEqual(run.display("#{cursor_y}"), "23")
            resize_settled(run, 60, 15)
            run.shows_line(PRINTOUT + "x")
            # a key on the small pane: the part of the screen down to the cursor, last table row
            # and question included, with the cursor where the typing goes on
            run.keys("Left")
            row = run.wait_screen(lambda s: s.cursor == (29, 15) and s.text(15) == PRINTOUT + "x",
                                  "the question on the last row, the cursor on the x").cursor[1]
            self.assertEqual(run.screen().text(row - 1), transcript()[-2][0].rstrip())
            run.keys("Right")
            run.shows_line(PRINTOUT + "x")
            resize_settled(run, 80, 25)
            run.shows_line(PRINTOUT + "x")
            run.keys("Enter")
            self.assertEnded(run, 0)
            expected = final_screen(25)
            expected[22] = (PRINTOUT + "x", LIGHT_RED)
            screen = run.view()
            self.assertScreen(screen, expected)
            self.assertEqual(screen.cursor, (1, 24))

    def test_resize_at_the_closing_prompt(self):
        for sizes in [[(60, 15), (80, 25)], [(60, 15)]]:
            with self.subTest(sizes=sizes), TmuxRun() as run:
                run.dialogue(["Pittsburgh", "0,0", "79,55", "6.5"])
                run.wait_text(ANY_KEY)
                report = re.compile(REPORT_RE.format("Division by zero"))

                def in_view(s):
                    row = s.find(ANY_KEY)
                    return row > 2 and report.fullmatch(s.text(row - 2))
                for width, height in sizes:
                    resize_settled(run, width, height)
                    run.wait_screen(in_view, f"the failure report in view at {width}x{height}")
                run.press_until_end()
                self.assertEnded(run, 11)
                run.wait_screen(in_view, "the failure report in view after the run")

    def test_any_starting_size_shows_what_a_run_started_at_the_new_size_shows(self):
        """Started at one size, answered, resized: cell for cell what a run started at the new
        size shows, at the printout question and after the run."""
        xterm = "xterm-256color"
        cases = [(xterm, (40, 12), (80, 25)), (xterm, (1, 1), (80, 25)),
                 (xterm, (60, 20), (120, 40)), (xterm, (100, 40), (80, 25)),
                 (xterm, (40, 12), (132, 43)),
                 ("screen", (40, 12), (100, 30)),  # no background-colour erase
                 ("linux", (60, 20), (120, 40))]  # 8 colours, bright ones with bold
        for term, start, size in cases:
            with self.subTest(term=term, start=start, size=size), \
                    TmuxRun(term, *start) as first, TmuxRun(term, *size) as fresh:
                # typed ahead: a small pane cannot show the questions
                first.until(first.raw_mode, "raw mode at the first question")
                for text in PITTSBURGH[:4]:
                    first.type(text)
                    first.keys("Enter")
                first.until(lambda: keys_read(first), "the typed answers to be read")
                fresh.dialogue(PITTSBURGH[:4])
                fresh.shows_line(PRINTOUT)
                resize_settled(first, *size)
                first.shows_line(PRINTOUT)
                self.assertSameCells(first, fresh, "at the printout question")
                for run in (first, fresh):
                    run.answer(PRINTOUT, "n")
                    self.assertEnded(run, 0)
                self.assertSameCells(first, fresh, "after the run")

    def assertSameCells(self, run, fresh, when):
        """Every cell of `run` as in `fresh`: the character, the background, the foreground of
        what is not blank (a blank shows no foreground); and the cursor."""
        def differences():
            seen, wanted = run.view(), fresh.view()
            bad = [f"row {r} column {c}: {x}, a run started at this size shows {y}"
                   for r, (xs, ys) in enumerate(zip(seen.cells, wanted.cells), 1)
                   for c, (x, y) in enumerate(zip(xs, ys), 1)
                   if x.ch != y.ch or x.bg != y.bg or (x.ch.strip() and x.fg != y.fg)]
            if seen.cursor != wanted.cursor:
                bad.append(f"cursor at {seen.cursor}, a run started at this size has {wanted.cursor}")
            return bad, seen
        deadline = time.monotonic() + WAIT
        bad, seen = differences()
        while bad and time.monotonic() < deadline:
            time.sleep(0.1)
            bad, seen = differences()
        if bad:
            self.fail(f"{when}: {len(bad)} differences\n" + "\n".join(bad[:8]) + "\n" + seen.dump())

    def test_signal_after_the_terminal_grew(self):
        """The scroll region the shell gets back is the whole of the grown terminal."""
        for signo in [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM]:
            with self.subTest(signal=signo.name), TmuxRun() as run:
                run.dialogue(PITTSBURGH[:4])  # the table has scrolled the window
                run.shows_line(PRINTOUT)
                resize_settled(run, 100, 40)
                os.kill(run.program_pid(), signo)
                self.assertEnded(run, 128 + signo)

    def test_uncatchable_stop_and_kill_leave_no_scroll_region(self):
        with TmuxRun() as run:
            run.dialogue(PITTSBURGH[:4])
            run.shows_line(PRINTOUT)
            pid = run.program_pid()
            os.kill(pid, signal.SIGSTOP)
            self.assertEqual(run.display("#{scroll_region_upper} #{scroll_region_lower}"), "0 24")
            os.kill(pid, signal.SIGCONT)
            run.answer(PRINTOUT, "n")
            self.assertEnded(run, 0)
        with TmuxRun() as run:
            run.dialogue(PITTSBURGH[:4])
            run.shows_line(PRINTOUT)
            os.kill(run.program_pid(), signal.SIGKILL)
            self.assertEqual(run.result()[0], 128 + signal.SIGKILL)
            self.assertEqual(run.display("#{scroll_region_upper} #{scroll_region_lower}"), "0 24")


if __name__ == "__main__":
    tmux_driver.main(__doc__)
