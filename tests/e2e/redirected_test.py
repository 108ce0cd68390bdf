#!/usr/bin/env python3
"""End-to-end tests of vorn with its standard streams redirected: input no person types,
output that cannot be written, and, with the keyboard a terminal (tmux), what the terminal
shows once the run has given it back.

Usage: redirected_test.py PATH/TO/vorn [unittest arguments, e.g. -k NAME -v]
"""

import os
import random
import re
import resource
import select
import shlex
import subprocess
import sys
import time

import tmux_driver
from tmux_driver import (
    AFTER, Bounded, PITTSBURGH, PITTSBURGH_INPUT, TITLE, TmuxRun, clean_env, needs_tmux,
    report_tail, run_redirected, sanitized, vorn_path)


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
        vorn = vorn_path()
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
# The keyboard a terminal, standard output redirected

@needs_tmux
class MessagesAfterTheHandBackTest(Bounded):
    """The keyboard a terminal, standard output redirected: the terminal shows only the typed
    answers, and once the run has given it back each message on standard error stands whole on
    a line of its own, the shell going on at the start of the next line."""

    @staticmethod
    def redirected(redirect):
        script = f'"$0" {redirect}; s=$?; printf %s {shlex.quote(AFTER)}; exit $s'
        return f"sh -c {shlex.quote(script)} {shlex.quote(vorn_path())}"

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


if __name__ == "__main__":
    tmux_driver.main(__doc__)
