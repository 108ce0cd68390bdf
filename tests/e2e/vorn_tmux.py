#!/usr/bin/env python3
"""End-to-end tests of vorn in a real terminal emulator (tmux) and under hostile input.

Usage: vorn_tmux.py PATH/TO/vorn [unittest arguments, e.g. -k Keys -v]

Every run gets its own tmux server on a private socket, killed at the end whatever happens.
Every wait polls the pane against a deadline and fails with the screen it saw.
Python standard library only.
"""

import fcntl
import os
import random
import re
import resource
import select
import shlex
import shutil
import signal
import string
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata
import unittest

VORN = os.environ.get("VORN_BINARY", "build/vorn")
TMUX = shutil.which("tmux")
WAIT = 10.0  # seconds: the bound of every single wait

# ---------------------------------------------------------------------------------------------
# The program's texts, colours and the table it must show (worked out from the program's rules)

BLUE, LIGHT_RED, BRIGHT_WHITE = 1, 12, 15

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
from vorn_oracle import (  # noqa: E402
    ANY_KEY, CATALOGUE, COLUMNS, HEADING, LAT_PROMPT, LOCATION, LON_PROMPT, MV_PROMPT, PITTSBURGH,
    PRINTOUT, TITLE, f32, number_field, screen_lines, site, table_rows)

REPORT_RE = r"{} in module VORN     at address [0-9A-F]{{4}}:[0-9A-F]{{4}}"


def transcript():
    """Every line the Pittsburgh run writes on the console, with its colour: 44 lines."""
    lines = screen_lines("Pittsburgh", site(40, 30, 79, 55, 6.5), PITTSBURGH)
    return ([(t, LIGHT_RED) for t in lines[:5]] + [(t, BRIGHT_WHITE) for t in lines[5:-1]]
            + [(lines[-1], LIGHT_RED)])


# ---------------------------------------------------------------------------------------------
# Screen cells from `capture-pane -p -e`

def ansi_to_pc(index):
    """A terminal colour (red first) as a PC palette number (blue first): bits 0 and 2 swap.
    Colours outside the 16 stay recognisable but match none of them."""
    if not isinstance(index, int):
        return index  # default (None) or direct RGB
    if index > 15:
        return f"x{index}"
    return (index & 0b1010) | ((index & 1) << 2) | ((index >> 2) & 1)


class Cell:
    __slots__ = ("ch", "fg", "bg")

    def __init__(self, ch, fg=None, bg=None):
        self.ch, self.fg, self.bg = ch, fg, bg

    def __repr__(self):
        return f"Cell({self.ch!r}, {self.fg}, {self.bg})"


class Pen:
    """SGR state; it carries over from line to line in a capture."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 39:
                self.fg = None
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value, i = "rgb" + ",".join(map(str, codes[i + 2:i + 5])), i + 4
                else:
                    value = None
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def cell(self, ch):
        fg = self.fg
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8  # bold with a base colour is the bright colour on 8-colour terminals
        fg, bg = ansi_to_pc(fg), ansi_to_pc(self.bg)
        return Cell(ch, bg, fg) if self.reverse else Cell(ch, fg, bg)


ESCAPE_RE = re.compile(r"\x1b\[([0-9;:?]*)([ -/]*)([@-~])|\x1b[^\[]")


def parse_capture(text, width, height):
    """Rows of cells from a colour capture; cells the capture leaves out are default blanks."""
    pen, rows = Pen(), []
    for line in text.split("\n")[:height]:
        row, pos = [], 0
        for m in list(ESCAPE_RE.finditer(line)) + [None]:
            for ch in line[pos:m.start() if m else len(line)]:
                if unicodedata.combining(ch) and row:
                    row[-1].ch += ch
                    continue
                row.append(pen.cell(ch))
                if unicodedata.east_asian_width(ch) in "WF":
                    row.append(Cell("", row[-1].fg, row[-1].bg))
            if m:
                pos = m.end()
                if m.group(3) == "m":
                    pen.apply(m.group(1))
        rows.append((row + [Cell(" ") for _ in range(width)])[:width])
    while len(rows) < height:
        rows.append([Cell(" ") for _ in range(width)])
    return rows


class Screen:
    """A captured screen: cells[row][col] counted from 0, cursor (column, row) counted from 1."""

    def __init__(self, cells, cursor):
        self.cells, self.cursor = cells, cursor

    def text(self, row):
        """Row `row` (from 1) as text, trailing blanks removed."""
        return "".join(c.ch for c in self.cells[row - 1]).rstrip()

    def texts(self):
        return [self.text(r) for r in range(1, len(self.cells) + 1)]

    def find(self, needle):
        """Row number (from 1) of the last row containing `needle`, or 0."""
        rows = [r for r, t in enumerate(self.texts(), 1) if needle in t]
        return rows[-1] if rows else 0

    def dump(self):
        lines = [f"{r:2} |{t}" for r, t in enumerate(self.texts(), 1)]
        return "\n".join(lines + [f"cursor column {self.cursor[0]} row {self.cursor[1]}"])

    def mismatches(self, expected):
        """Compare with [(text, fg)] rows: the text exactly, the foreground of every non-blank
        (unless fg is None) and a blue background in every cell."""
        bad = []
        for r, (want, fg) in enumerate(expected, 1):
            row = self.cells[r - 1]
            if self.text(r) != want.rstrip():
                bad.append(f"row {r}: text {self.text(r)!r}, expected {want.rstrip()!r}")
                continue
            for c, cell in enumerate(row, 1):
                if cell.bg != BLUE or (fg is not None and cell.ch.strip() and cell.fg != fg):
                    bad.append(f"row {r} column {c}: {cell}, expected fg {fg} on bg {BLUE}")
                    break
        return bad


# ---------------------------------------------------------------------------------------------
# One program run inside a private tmux server

MODES = "#{alternate_on} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{origin_flag} " \
        "#{wrap_flag} #{mouse_any_flag} #{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}"


def clean_env(**extra):
    """The caller's environment without what would steer the program (size and colour
    overrides, a printer, an enclosing tmux), in a UTF-8 locale so glyphs can be seen."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("TMUX", "LC_"))
           and k not in ("LINES", "COLUMNS", "NO_COLOR", "VORN_PRINTER")}
    env.update(LANG="C.UTF-8", **extra)
    return env


class Wait(AssertionError):
    pass


class TmuxRun:
    """vorn (or a stand-in command) in a fresh tmux pane of the given size and TERM.

    A wrapper shell around the program records `stty -g` before and after it and its exit
    status; it then sleeps, so the pane keeps the screen the program left.
    """

    serial = 0

    def __init__(self, term="xterm-256color", width=80, height=25, command=None):
        TmuxRun.serial += 1
        self.width, self.height, self.term = width, height, term
        self.socket = f"vorn-e2e-{os.getpid()}-{TmuxRun.serial}"
        self.viewer = None
        self.dir = tempfile.mkdtemp(prefix="vorn-e2e-")
        program = command or shlex.quote(os.path.abspath(VORN))
        # the trap keeps the wrapper alive when a break key reaches the whole process group;
        # unlike an ignored signal, a handler does not pass on to the program
        wrapper = (f"trap : INT QUIT; cd {shlex.quote(self.dir)} && stty -g >before && "
                   f"echo $$ >shell && "
                   f"env TERM={shlex.quote(term)} VORN_PRINTER=printer.prn {program}; s=$?; "
                   f"stty -g >after; echo $s >status.tmp; "
                   f"mv status.tmp status; exec sleep 3600")
        try:
            # the hook counts the bells the pane rings
            self.tmux("start-server", ";", "set", "-g", "default-terminal", term, ";",
                      "set", "-g", "default-shell", "/bin/sh", ";", "set", "-g", "status", "off", ";",
                      "set", "-g", "@bells", "0", ";",
                      "set-hook", "-g", "alert-bell", 'set -gF @bells "#{e|+:#{@bells},1}"', ";",
                      "new-session", "-d", "-s", "e2e", "-x", str(width), "-y", str(height), wrapper)
            self.title = self.display("#{pane_title}")
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        for socket in (self.viewer, self.socket):
            if socket:
                subprocess.run([TMUX, "-L", socket, "kill-server"], env=clean_env(),
                               capture_output=True, timeout=WAIT)
        shutil.rmtree(self.dir, ignore_errors=True)

    @staticmethod
    def _tmux(socket, *args):
        r = subprocess.run([TMUX, "-L", socket, "-f", "/dev/null", *args], env=clean_env(),
                           capture_output=True, timeout=WAIT)
        if r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args[:3])}: {r.stderr.decode(errors='replace')}")
        return r.stdout.decode("utf-8", errors="replace")

    def tmux(self, *args):
        return self._tmux(self.socket, *args)

    # --- input
    def keys(self, *names):
        """Named keys (Left, C-t, Enter, ...), each as its own key press."""
        for name in names:
            self.tmux("send-keys", "-t", "e2e", name)

    def type(self, text):
        """Literal text, one send per character, as typed key by key."""
        for ch in text:
            self.tmux("send-keys", "-t", "e2e", "-l", ch)

    def paste(self, text):
        """Literal text in one send."""
        self.tmux("send-keys", "-t", "e2e", "-l", text)

    def raw(self, data):
        """Raw bytes, as the terminal would pass them on."""
        self.tmux("send-keys", "-t", "e2e", "-H", *[f"{b:02x}" for b in data])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- output
    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", "e2e", fmt).rstrip("\n")

    def screen(self):
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e", ";",
                        "display-message", "-p", "-t", "e2e", "#{cursor_x} #{cursor_y}")
        lines = out.rstrip("\n").split("\n")
        x, y = map(int, lines[-1].split())
        return Screen(parse_capture("\n".join(lines[:-1]), self.width, self.height), (x + 1, y + 1))

    def history(self):
        """Every line of the pane, its history first, as cells with their colours."""
        out = self.tmux("capture-pane", "-p", "-e", "-S", "-", "-t", "e2e")
        out = out[:-1] if out.endswith("\n") else out
        return Screen(parse_capture(out, self.width, out.count("\n") + 1), (1, 1))

    def view(self):
        """The screen as an attached terminal shows it.

        capture-pane leaves out cells that were erased rather than written, and with them their
        background; a client attached from a second tmux whose terminal lacks bce gets every
        cell drawn, so its pane holds the colours of the whole screen.
        """
        if not self.viewer:
            self.viewer = self.socket + "-view"
            client = (f"env -u TMUX TERM=tmux-256color {shlex.quote(TMUX)} -L {self.socket} "
                      f"-f /dev/null attach -t e2e")
            self._tmux(self.viewer, "start-server", ";", "set", "-g", "status", "off", ";",
                       "set", "-g", "default-terminal", "tmux-256color", ";",
                       "new-session", "-d", "-x", str(self.width), "-y", str(self.height), client)

        def same():
            inner = self.screen()
            out = self._tmux(self.viewer, "capture-pane", "-p", "-e", "-N")
            seen = Screen(parse_capture(out, self.width, self.height), inner.cursor)
            return seen if seen.texts() == inner.texts() else None
        return self.until(same, "the attached view to show the pane")

    def until(self, probe, what, timeout=WAIT):
        """Polls probe() until it returns something true; fails with the screen otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            got = probe()
            if got:
                return got
            if time.monotonic() > deadline:
                raise Wait(f"gave up waiting {timeout:.0f} s for {what}\n{self.screen().dump()}")
            time.sleep(0.02)

    def wait_screen(self, check, what):
        """Waits until check(screen) holds; returns that screen."""
        def probe():
            s = self.screen()
            return s if check(s) else None
        return self.until(probe, what)

    def wait_text(self, needle):
        return self.wait_screen(lambda s: s.find(needle), repr(needle))

    def wait_line(self, row, text, column=None):
        """Waits for row `row` to read `text` (trailing blanks ignored) with the cursor at
        `column` of some row (default: right after the text on that row)."""
        def check(s):
            return s.text(row) == text.rstrip() and (column is None or s.cursor[0] == column)
        return self.wait_screen(check, f"row {row} = {text!r}, cursor column {column}")

    def shows_line(self, line):
        """Waits until the cursor stands right after `line`, which wraps at the screen's width."""
        width = self.width

        def check(s):
            column, row = s.cursor
            above = len(line) // width  # rows the line fills before the cursor's row
            return column == len(line) % width + 1 and row > above and all(
                s.text(row - i) == line[(above - i) * width:(above - i + 1) * width].rstrip()
                for i in range(above + 1))
        return self.wait_screen(check, f"the cursor right after {line!r}")

    def answer(self, prompt, text):
        """Waits for a question, types the answer key by key, sees its echo, presses Enter."""
        self.shows_line(prompt)
        self.type(text)
        self.shows_line(prompt + text)
        self.keys("Enter")

    def dialogue(self, answers=PITTSBURGH):
        """Answers the five questions, each line fitting its row."""
        for prompt, text in zip([LOCATION, LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT], answers):
            self.answer(prompt, text)

    def press_until_end(self, key="x"):
        """Presses a key to end the run. The closing prompt discards keys typed during its short
        pause, so a key that finds the program still running a second later is pressed again;
        never sooner, as a key left over after the end would echo on the screen."""
        path = os.path.join(self.dir, "status")
        for _ in range(int(WAIT)):
            self.type(key)
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                if os.path.exists(path):
                    return
                time.sleep(0.02)
        raise Wait(f"the run did not end on a key\n{self.screen().dump()}")

    def raw_mode(self):
        """Whether the pane's terminal is in raw mode now: no echo, no lines, no signal keys."""
        fd = os.open(self.display("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            lflag = termios.tcgetattr(fd)[3]
        finally:
            os.close(fd)
        return not lflag & (termios.ECHO | termios.ICANON | termios.ISIG)

    def bells(self):
        return int(self.display("#{@bells}") or 0)

    def modes(self):
        return self.display(MODES)

    def fresh_modes(self):
        """Modes of a pane nothing has changed yet."""
        return f"0 0 0 0 0 1 0 1 0 {self.height - 1}"

    def result(self):
        """Waits for the program to end: its exit status and whether stty -g was kept."""
        path = os.path.join(self.dir, "status")
        self.until(lambda: os.path.exists(path), "the program to end")
        with open(path) as f:
            status = int(f.read())
        with open(os.path.join(self.dir, "before")) as b, open(os.path.join(self.dir, "after")) as a:
            return status, b.read() == a.read()

    def program_pid(self):
        """The process id of the program: the child of the wrapper shell."""
        def probe():
            with open(os.path.join(self.dir, "shell")) as f:
                shell = f.read().strip()
            for entry in os.listdir("/proc"):
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    if entry.isdigit() and fields[1] == shell:
                        return int(entry)
                except (OSError, IndexError):
                    continue
            return None
        return self.until(probe, "the program's process")


# ---------------------------------------------------------------------------------------------
# Redirected runs (no terminal)

def sanitized(path):
    with open(path, "rb") as f:
        return b"__asan_init" in f.read()


def run_redirected(data, stdout=subprocess.PIPE, timeout=60, memory_mb=512, shell=None):
    """vorn with `data` on standard input, no controlling terminal, bounded time and memory."""
    vorn = os.path.abspath(VORN)
    limit = memory_mb << 20 if not sanitized(vorn) else None  # ASan reserves terabytes

    def bound():
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    argv = ["sh", "-c", f'exec "$0" {shell}', vorn] if shell else [vorn]
    with tempfile.TemporaryDirectory(prefix="vorn-e2e-") as d:
        env = clean_env(TERM="dumb", VORN_PRINTER=os.path.join(d, "printer.prn"))
        return subprocess.run(argv, input=data, stdout=stdout, stderr=subprocess.PIPE, env=env,
                              timeout=timeout, preexec_fn=bound, start_new_session=True)


# ---------------------------------------------------------------------------------------------
# Tests

def needs_tmux(cls):
    return unittest.skipUnless(TMUX, "tmux is not installed")(cls)


class Bounded(unittest.TestCase):
    """Every test ends within its time, whatever the program does."""
    limit = 120

    def setUp(self):
        def expire(*_):
            raise TimeoutError(f"test took longer than {self.limit} s")
        signal.signal(signal.SIGALRM, expire)
        signal.alarm(self.limit)

    def tearDown(self):
        signal.alarm(0)

    def assertEnded(self, run, status):
        """The program ended with `status`, the terminal's modes as they were before."""
        got, stty_kept = run.result()
        self.assertEqual(got, status, run.screen().dump())
        self.assertTrue(stty_kept, "stty -g differs after the run")
        self.assertEqual(run.modes(), run.fresh_modes(), "terminal modes left changed")

    def assertScreen(self, screen, expected):
        bad = screen.mismatches(expected)
        self.assertFalse(bad, "\n".join(bad[:8]) + "\n" + screen.dump())


def title_screen(width, height):
    """The screen at the location question, for a console of 80 columns or more."""
    rows = [(" " * 6 + TITLE, LIGHT_RED), (" " * 32 + "North America", LIGHT_RED), ("", None),
            (" " * 30 + "by Brindlewhistle", LIGHT_RED), ("", None), (LOCATION, BRIGHT_WHITE)]
    return rows + [("", None)] * (height - len(rows))


def final_screen(height):
    """The screen at the end of the Pittsburgh run: the last lines written, then the cursor row."""
    lines = transcript()[-(height - 2):]
    return lines + [("", None), ("", None)]


def console(screen):
    """The console's 80x25 screen, at the pane's top left."""
    return Screen([row[:80] for row in screen.cells[:25]], screen.cursor)


def outside(screen):
    """The cells beside and below the console's screen that are not the terminal's own blanks."""
    return [(r, c, cell) for r, row in enumerate(screen.cells, 1) for c, cell in enumerate(row, 1)
            if (r > 25 or c > 80) and (cell.ch.strip() or cell.bg is not None)]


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


@needs_tmux
class EndingsTest(Bounded):
    """The ways a run ends at a question, and the terminal after each."""

    def test_break_at_the_first_question(self):
        for interrupt in ["C-c", signal.SIGINT]:
            with self.subTest(interrupt=getattr(interrupt, "name", interrupt)), TmuxRun() as run:
                run.shows_line(LOCATION)
                run.type("Pitt")
                run.shows_line(LOCATION + "Pitt")
                if interrupt == "C-c":
                    run.keys("C-c")
                else:
                    os.kill(run.program_pid(), interrupt)
                screen = run.wait_line(7, ANY_KEY)
                self.assertEqual(screen.text(6), LOCATION + "Pitt*Break*")
                run.press_until_end()
                self.assertEnded(run, 130)
                self.assertEqual(run.screen().cursor, (1, 8))

    def test_sigterm_while_a_question_waits(self):
        with TmuxRun() as run:
            run.shows_line(LOCATION)
            run.type("Pitt")
            run.shows_line(LOCATION + "Pitt")
            self.assertTrue(run.raw_mode(), "terminal not in raw mode at a question")
            os.kill(run.program_pid(), signal.SIGTERM)
            self.assertEnded(run, 128 + signal.SIGTERM)
            # the cursor stays after the typed text, not at the top where the reset scroll
            # region would put it: what the shell writes next goes there
            screen = run.screen()
            self.assertTrue(screen.text(1).startswith("      Calculations for"), screen.dump())
            self.assertTrue(screen.text(6).startswith(LOCATION + "Pitt"), screen.dump())

    def test_stopped_and_continued_at_a_question(self):
        """A stop from outside, and the shell writing on the terminal meanwhile: on the continue
        the program takes raw mode again, paints its screen again and the run goes on."""
        with TmuxRun() as run:
            run.shows_line(LOCATION)
            run.type("Pitt")
            run.shows_line(LOCATION + "Pitt")
            pid = run.program_pid()
            os.kill(pid, signal.SIGSTOP)
            tty = run.display("#{pane_tty}")
            # what a job-control shell does: its own modes back, a line over the screen
            subprocess.run(["stty", "-F", tty, "sane"], check=True, timeout=WAIT)
            with open(tty, "w") as pane:
                pane.write("\x1b[6;1H\x1b[0m[1]+  Stopped\x1b[K\r\n$ fg\r\n")
            self.assertFalse(run.raw_mode())
            os.kill(pid, signal.SIGCONT)
            run.until(run.raw_mode, "raw mode again after the continue")
            run.shows_line(LOCATION + "Pitt")
            self.assertEqual(run.view().text(7), "", "the shell's lines left on the screen")

            # a terminal stop (SIGTSTP) hands the modes back first; here, in a process
            # group no shell controls, the system does not stop it and the run goes on
            os.kill(pid, signal.SIGTSTP)
            run.until(run.raw_mode, "raw mode after SIGTSTP")
            run.type("sburgh")
            run.keys("Enter")
            for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT], PITTSBURGH[1:]):
                run.answer(prompt, text)
            self.assertEnded(run, 0)
            self.assertScreen(run.view(), final_screen(25))

    def test_latitude_zero(self):
        with TmuxRun() as run:
            run.dialogue(["Pittsburgh", "0,0", "79,55", "6.5"])
            screen = run.wait_text(ANY_KEY)
            row = screen.find(ANY_KEY)
            self.assertEqual(screen.texts()[row - 6:row - 1],
                             ["-" * 59, "", "", screen.text(row - 2), ""], screen.dump())
            self.assertRegex(screen.text(row - 2), "^" + REPORT_RE.format("Division by zero") + "$")
            run.press_until_end()
            self.assertEnded(run, 11)


def job_control(script):
    """A command for TmuxRun: the program as a job of a shell with job control (sh -m), as a
    login shell runs it; `script` is what that shell does, "$0" the program."""
    return f"sh -c {shlex.quote('set -m; ' + script)} {shlex.quote(os.path.abspath(VORN))}"


def program_in(run):
    """The process id of the program in the pane's session, whatever shell started it."""
    with open(os.path.join(run.dir, "shell")) as f:
        session = os.getsid(int(f.read()))
    vorn = os.path.realpath(VORN)

    def probe():
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink(f"/proc/{entry}/exe") == vorn and os.getsid(int(entry)) == session:
                    return int(entry)
            except OSError:
                continue
        return None
    return run.until(probe, "the program's process")


def stopped(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


@needs_tmux
class StopSignalsTest(Bounded):
    """Every stop from outside gives the shell its terminal back as it was; `fg` takes it again
    and paints the screen again. A run started in the background waits, stopped, for `fg`."""

    def read(self, run, name):
        path = os.path.join(run.dir, name)
        run.until(lambda: os.path.exists(path), f"the shell to write {name}")
        with open(path) as f:
            return f.read()

    def test_each_stop_at_a_question(self):
        # the shell notes the stop and the terminal's modes, then waits for the go to `fg`
        script = ('"$0"; echo $? >stopped; stty -g >during; '
                  'while [ ! -e go ]; do sleep 0.05; done; fg >/dev/null')
        for stop in [signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU]:
            with self.subTest(signal=stop.name), TmuxRun(command=job_control(script)) as run:
                run.shows_line(LOCATION)
                run.type("Pitt")
                run.shows_line(LOCATION + "Pitt")
                os.kill(program_in(run), stop)
                self.assertEqual(int(self.read(run, "stopped")), 128 + stop, "not stopped")
                self.assertEqual(self.read(run, "during"), self.read(run, "before"),
                                 "stty -g differs while stopped")
                self.assertFalse(run.raw_mode())
                self.assertEqual(run.modes(), run.fresh_modes(), "terminal modes left changed")
                with open(run.display("#{pane_tty}"), "w") as pane:
                    pane.write("\x1b[6;1H[1]+  Stopped\x1b[K\r\n$ fg\r\n")
                open(os.path.join(run.dir, "go"), "w").close()
                run.until(run.raw_mode, "raw mode again after fg")
                run.shows_line(LOCATION + "Pitt")
                self.assertEqual(run.view().text(7), "", "the shell's lines left on the screen")
                run.type("sburgh")
                run.keys("Enter")
                for prompt, text in zip([LAT_PROMPT, LON_PROMPT, MV_PROMPT, PRINTOUT],
                                        PITTSBURGH[1:]):
                    run.answer(prompt, text)
                self.assertEnded(run, 0)
                self.assertScreen(run.view(), final_screen(25))

    def test_started_in_the_background(self):
        script = '"$0" & while [ ! -e go ]; do sleep 0.05; done; stty -g >during; fg >/dev/null'
        with TmuxRun(command=job_control(script)) as run:
            pid = program_in(run)
            run.until(lambda: stopped(pid), "the run in the background to stop")
            time.sleep(0.3)  # time enough for anything it might draw
            self.assertEqual(run.screen().texts(), [""] * 25, "drawn from the background")
            self.assertFalse(run.raw_mode())
            open(os.path.join(run.dir, "go"), "w").close()
            self.assertEqual(self.read(run, "during"), self.read(run, "before"))
            run.dialogue()
            self.assertEnded(run, 0)
            self.assertScreen(run.view(), final_screen(25))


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


def report_tail(code_message):
    return re.compile(("\r\n" + REPORT_RE.format(code_message) + "\r\n$").encode())


PITTSBURGH_INPUT = b"Pittsburgh\r40,30\r79,55\r6.5\rn\r"
TITLE_LINE = (" " * 6 + TITLE + "\r\n").encode()
ENDINGS = {5: "Illegal function call", 6: "Overflow", 11: "Division by zero",
           62: "Input past end of file"}


class HostileInputTest(Bounded):
    """Redirected input no person types, and output that cannot be written."""

    def normal(self):
        r = run_redirected(PITTSBURGH_INPUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def test_random_bytes(self):
        rng = random.Random(20240601)
        noise = rng.randbytes(10 << 20)
        # as it comes; without Ctrl-C (byte 3), which ends the run at its first appearance; and
        # without line ends too, so the line editor takes all of it as one line
        calm = noise.replace(b"\x03", b"")
        endless = calm.replace(b"\r", b"").replace(b"\n", b"")
        for name, data in [("raw", noise), ("no ctrl-c", calm), ("one line", endless)]:
            with self.subTest(input=name):
                started = time.monotonic()
                r = run_redirected(data, timeout=90, memory_mb=256)
                self.assertIn(r.returncode, [0, 130] + list(ENDINGS), r.stderr[-2000:])
                self.assertTrue(r.stdout.startswith(TITLE_LINE), r.stdout[:200])
                if data is endless:
                    self.assertEqual(r.returncode, 62)
                if r.returncode in ENDINGS:
                    self.assertRegex(r.stdout[-200:], report_tail(ENDINGS[r.returncode]))
                elif r.returncode == 130:
                    self.assertIn(b"*Break*", r.stdout[-200:])
                print(f"\n  {name}: exit {r.returncode}, {len(r.stdout)} bytes out, "
                      f"{time.monotonic() - started:.1f} s", file=sys.stderr)

    def test_endless_input_in_bounded_memory(self):
        """`yes | vorn`: an endless dialogue, each refused latitude answered as it comes, in
        bounded memory; ended from outside after a few seconds."""
        vorn = os.path.abspath(VORN)
        limit = 512 << 20

        def bound():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        yes = subprocess.Popen(["yes"], stdout=subprocess.PIPE)
        run = subprocess.Popen([vorn], stdin=yes.stdout, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=clean_env(TERM="dumb"),
                               start_new_session=True,
                               preexec_fn=None if sanitized(vorn) else bound)
        yes.stdout.close()
        answers, peak = 0, 0
        try:
            deadline = time.monotonic() + 3
            while (left := deadline - time.monotonic()) > 0:
                if not select.select([run.stdout], [], [], left)[0]:
                    continue
                chunk = os.read(run.stdout.fileno(), 1 << 16)
                if not chunk:
                    break
                answers += chunk.count(b"Redo from start")
                with open(f"/proc/{run.pid}/status") as f:
                    peak = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))
            self.assertIsNone(run.poll(), "the endless dialogue ended")
        finally:
            for process in (run, yes):
                process.kill()
                process.wait()
        print(f"\n  yes: {answers} answers in 3 s, peak {peak} kB", file=sys.stderr)
        self.assertGreater(answers, 1000, "the answers do not come as the lines do")
        if not sanitized(vorn):  # the address sanitizer holds freed memory in quarantine
            self.assertLess(peak, 50 << 10, "memory grows with the input")

    def test_nul_bytes_never_enter_a_line(self):
        r = run_redirected(b"Pitt\0sburgh\r\0" b"4\x000,30\r79,55\0\r6.5\rn\r")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, self.normal())

    def test_100000_character_line(self):
        # the whole line is waiting, so its characters come in groups of 16; the sixteenth
        # group would make the line 256 long and is refused whole, as is every one after it
        r = run_redirected(b"A" * 100000 + PITTSBURGH_INPUT[len("Pittsburgh"):], timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        normal = self.normal()
        rest = normal.index(b"At a Latitude")
        self.assertTrue(r.stdout.endswith(normal[rest - 9:]), "output after the city differs")
        self.assertEqual(r.stdout.count(b"A") - normal.count(b"A"), 15 * 16)
        self.assertNotIn(b"\x07", r.stdout, "bell written into the redirected output")

    def test_output_that_cannot_be_written(self):
        for name, redirect in [("closed", ">&-"), ("full disk", ">/dev/full")]:
            with self.subTest(stdout=name):
                r = run_redirected(PITTSBURGH_INPUT, stdout=None, shell=redirect, timeout=30)
                self.assertTrue(0 < r.returncode < 128, f"exit status {r.returncode}")
                self.assertTrue(r.stderr.strip(), "no message on standard error")
                print(f"\n  {name}: exit {r.returncode}: {r.stderr.decode(errors='replace').strip()}",
                      file=sys.stderr)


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


# ---------------------------------------------------------------------------------------------
# Signal endings: every signal that ends the process hands the terminal back first

AFTER = "<after>"  # what the shell writes once the program has gone
PRINTER_FAILURES = {24: "Device timeout", 25: "Device fault", 27: "Out of paper",
                    57: "Device I/O error", 68: "Device unavailable"}


def child_of(run, parent):
    """The process id of the one child of `parent`."""
    def probe():
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if entry.isdigit() and int(f.read().rsplit(")", 1)[1].split()[1]) == parent:
                        return int(entry)
            except (OSError, IndexError, ValueError):
                continue
        return None
    return run.until(probe, f"a child of process {parent}")


def run_then_write():
    """A command for TmuxRun: the program, then AFTER written in whatever colours the terminal
    was left with, keeping the program's exit status (the shell's note of the signal that ended
    the program goes nowhere)."""
    script = f'exec 2>/dev/null; "$0"; s=$?; printf %s {shlex.quote(AFTER)}; exit $s'
    return f"sh -c {shlex.quote(script)} {shlex.quote(os.path.abspath(VORN))}"


@needs_tmux
class SignalEndingsTest(Bounded):
    """A signal from outside ends the run with 128 + its number, the terminal as it was: its
    modes (stty -g), no scroll region, the cursor visible and where it was, the colours reset."""

    SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
               signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPROF, signal.SIGPWR,
               signal.SIGRTMIN]

    def assertGivenBack(self, run, signo, row, text):
        self.assertEnded(run, 128 + signo)
        screen = run.wait_line(row, text + AFTER)
        after = screen.cells[row - 1][len(text):len(text) + len(AFTER)]
        self.assertTrue(all(c.fg is None and c.bg is None for c in after),
                        f"the shell writes in the program's colours: {after}")

    def test_each_signal_at_a_question(self):
        for signo in self.SIGNALS:
            with self.subTest(signal=signal.Signals(signo).name), TmuxRun(command=run_then_write()) as run:
                run.shows_line(LOCATION)
                run.type("Pitt")
                run.shows_line(LOCATION + "Pitt")
                os.kill(child_of(run, run.program_pid()), signo)
                self.assertGivenBack(run, signo, 6, LOCATION + "Pitt")

    def test_at_the_closing_prompt(self):
        """The closing prompt hides the cursor and shows the report in the screen's colours."""
        for signo in [signal.SIGUSR1, signal.SIGTERM]:
            with self.subTest(signal=signal.Signals(signo).name), TmuxRun(command=run_then_write()) as run:
                run.dialogue(["Pittsburgh", "0,0", "79,55", "6.5"])
                screen = run.wait_text(ANY_KEY)
                row = screen.find(ANY_KEY)
                run.until(lambda: run.display("#{cursor_flag}") == "0", "the cursor hidden")
                os.kill(child_of(run, run.program_pid()), signo)
                self.assertGivenBack(run, signo, row, ANY_KEY)


@needs_tmux
class MessagesAfterTheHandBackTest(Bounded):
    """The keyboard a terminal, standard output redirected: the terminal shows only the typed
    answers, and once the run has given it back each message on standard error stands whole on
    a line of its own, the shell going on at the start of the next line."""

    @staticmethod
    def redirected(redirect):
        script = f'"$0" {redirect}; s=$?; printf %s {shlex.quote(AFTER)}; exit $s'
        return f"sh -c {shlex.quote(script)} {shlex.quote(os.path.abspath(VORN))}"

    def assertShellBelow(self, run, text):
        screen = run.wait_text(AFTER)
        row = screen.find(AFTER)
        self.assertEqual(screen.text(row), AFTER, screen.dump())
        self.assertGreater(row, 1, screen.dump())
        self.assertEqual(screen.text(row - 1), text, screen.dump())

    def test_output_that_cannot_be_written(self):
        for redirect, why in [(">/dev/full", "No space left on device"),
                              (">&-", "Bad file descriptor")]:
            with self.subTest(stdout=redirect), TmuxRun(command=self.redirected(redirect)) as run:
                self.assertEnded(run, 1)
                self.assertShellBelow(run, f"vorn: write error: {why}")

    def test_output_to_a_file(self):
        with TmuxRun(command=self.redirected(">out.txt")) as run:
            echo = ""
            for text in PITTSBURGH:
                run.shows_line(echo)
                run.type(text)
                echo += text
                run.shows_line(echo)
                run.keys("Enter")
            self.assertEnded(run, 0)
            self.assertShellBelow(run, echo)
            with open(os.path.join(run.dir, "out.txt"), "rb") as f:
                self.assertEqual(f.read(), run_redirected(PITTSBURGH_INPUT).stdout)


class FileSizeLimitTest(Bounded):
    """A printer file at the file size limit: the write fails and the run reports it, instead of
    dying of SIGXFSZ with a truncated report that nothing calls a failure."""

    def test_printer_file_past_the_limit(self):
        limit = 1024

        def bound():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        with tempfile.TemporaryDirectory(prefix="vorn-e2e-") as d:
            printer = os.path.join(d, "printer.prn")
            r = subprocess.run([os.path.abspath(VORN)], input=PITTSBURGH_INPUT[:-2] + b"y\r",
                               capture_output=True, timeout=60, preexec_fn=bound,
                               start_new_session=True,
                               env=clean_env(TERM="dumb", VORN_PRINTER=printer))
            self.assertEqual(r.returncode, 27, r.stderr)
            self.assertRegex(r.stdout[-200:], report_tail(PRINTER_FAILURES[27]))
            self.assertEqual(os.path.getsize(printer), limit)


def processes_with(argument):
    """The ids of the processes whose command line holds `argument`."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if entry.isdigit() and argument.encode() in f.read().split(b"\0"):
                    with open(f"/proc/{entry}/stat") as st:
                        if st.read().rsplit(")", 1)[1].split()[0] != "Z":
                            found.append(int(entry))
        except OSError:
            continue
    return found


class PrintCommandSignalTest(Bounded):
    """A signal while the run waits for its print command ends the command too: no process of
    the run outlives it, and no half report goes to the spooler."""

    def test_hang_up_while_the_command_runs(self):
        marker = f"{300 + random.randrange(1000)}.{os.getpid()}"
        p = subprocess.Popen([os.path.abspath(VORN)], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True,
                             env=clean_env(TERM="dumb", VORN_PRINTER=f"|exec sleep {marker}"))
        try:
            p.stdin.write(PITTSBURGH_INPUT[:-2] + b"y\r")
            p.stdin.close()
            deadline = time.monotonic() + 20
            while not processes_with(marker) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(processes_with(marker), "the print command never started")
            time.sleep(0.3)  # the report written, the run waiting for the command
            p.send_signal(signal.SIGHUP)
            self.assertEqual(p.wait(timeout=10), -signal.SIGHUP)
            deadline = time.monotonic() + 5
            while processes_with(marker) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(processes_with(marker), [], "the print command outlived the run")
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
            for pid in processes_with(marker):
                os.kill(pid, signal.SIGKILL)


@needs_tmux
class PrintCommandWordsTest(Bounded):
    """What a print command writes (a spooler's request id, its complaint) reaches standard error
    only after the terminal has been handed back: below the screen, never over it."""

    def test_the_spoolers_words_come_below_the_screen(self):
        printer = "|echo request id is q-1 '(0 file(s))'; cat >/dev/null; echo 'lp: done' >&2"
        command = f"env VORN_PRINTER={shlex.quote(printer)} {shlex.quote(os.path.abspath(VORN))}"
        with TmuxRun(command=command) as run:
            run.dialogue(PITTSBURGH[:4] + ["y"])
            self.assertEnded(run, 0)
            screen = run.view()
            # the run's last lines stay as they were drawn, the printout question with its
            # answer; the command's two lines follow it, each from the start of its row
            lines = [text for text, _ in transcript()]
            lines[-1] = PRINTOUT + "y"
            rows = screen.texts()
            last = screen.find(PRINTOUT + "y")
            self.assertGreater(last, 0, screen.dump())
            self.assertEqual(rows[:last], [t.rstrip() for t in lines[-last:]], screen.dump())
            self.assertEqual(rows[last:last + 2], ["request id is q-1 (0 file(s))", "lp: done"],
                             screen.dump())


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    VORN = sys.argv.pop(1)
    main = unittest.main(module=__name__, exit=False, verbosity=2)
    result = main.result
    failed = len({getattr(t, "test_case", t).id() for t, _ in result.failures + result.errors})
    sys.stderr.flush()
    print(f"{result.testsRun - failed - len(result.skipped)} passed, {failed} failed"
          + (f", {len(result.skipped)} skipped" if result.skipped else ""))
    sys.exit(0 if result.wasSuccessful() else 1)
