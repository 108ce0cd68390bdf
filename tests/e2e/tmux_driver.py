#!/usr/bin/env python3
"""What the end-to-end tests of vorn share: the program in a real terminal emulator (tmux) and
redirected, the screen read back cell by cell, and what the screen must show, worked out from the
program's rules (tests/oracle).

Every run gets its own tmux server on a private socket, killed at the end whatever happens.
Every wait polls the pane against a deadline and fails with the screen it saw.
Python standard library only. Each test file runs as: FILE.py PATH/TO/vorn [unittest arguments].
"""

import os
import re
import resource
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata
import unittest

VORN = os.environ.get("VORN_BINARY", "build/vorn")  # set from the command line by main()
TMUX = shutil.which("tmux")
WAIT = 10.0  # seconds: the bound of every single wait


def vorn_path():
    """The program under test, as an absolute path."""
    return os.path.abspath(VORN)


# ---------------------------------------------------------------------------------------------
# The program's texts, colours and the table it must show (worked out from the program's rules)

BLUE, LIGHT_RED, BRIGHT_WHITE = 1, 12, 15

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
from vorn_oracle import (  # noqa: E402,F401 (the tests take them from here)
    ANY_KEY, LAT_PROMPT, LOCATION, LON_PROMPT, MV_PROMPT, PITTSBURGH, PRINTOUT, TITLE, screen_lines,
    site)

REPORT_RE = r"{} in module VORN     at address [0-9A-F]{{4}}:[0-9A-F]{{4}}"
PITTSBURGH_INPUT = b"Pittsburgh\r40,30\r79,55\r6.5\rn\r"
AFTER = "<after>"  # what the shell writes once the program has gone


def transcript():
    """Every line the Pittsburgh run writes on the console, with its colour: 44 lines."""
    lines = screen_lines("Pittsburgh", site(40, 30, 79, 55, 6.5), PITTSBURGH)
    return ([(t, LIGHT_RED) for t in lines[:5]] + [(t, BRIGHT_WHITE) for t in lines[5:-1]]
            + [(lines[-1], LIGHT_RED)])


def report_tail(code_message):
    return re.compile(("\r\n" + REPORT_RE.format(code_message) + "\r\n$").encode())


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
        program = command or shlex.quote(vorn_path())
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

    def shell_pid(self):
        """The process id of the wrapper shell, once it has written it whole."""
        path = os.path.join(self.dir, "shell")

        def probe():
            try:
                with open(path) as f:
                    text = f.read()
            except FileNotFoundError:
                return None
            return int(text) if text.endswith("\n") else None
        return self.until(probe, "the wrapper shell to start")

    def program_pid(self):
        """The process id of the program: the child of the wrapper shell."""
        shell = str(self.shell_pid())

        def probe():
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
    vorn = vorn_path()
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
# What the tests share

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


def main(doc):
    """Runs the tests of the calling file on the program named first on the command line."""
    global VORN
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(doc)
    VORN = sys.argv.pop(1)
    result = unittest.main(module="__main__", exit=False, verbosity=2).result
    failed = len({getattr(t, "test_case", t).id() for t, _ in result.failures + result.errors})
    sys.stderr.flush()
    print(f"{result.testsRun - failed - len(result.skipped)} passed, {failed} failed"
          + (f", {len(result.skipped)} skipped" if result.skipped else ""))
    sys.exit(0 if result.wasSuccessful() else 1)
