#!/usr/bin/env python3
"""End-to-end tests of vorn's printing: a printer file at the file size limit, a print command
that a signal ends with the run, and a print command's words below the screen (tmux).

Usage: printing_test.py PATH/TO/vorn [unittest arguments, e.g. -k NAME -v]
"""

import os
import random
import resource
import shlex
import signal
import subprocess
import tempfile
import time

import tmux_driver
from tmux_driver import (
    Bounded, PITTSBURGH, PITTSBURGH_INPUT, PRINTOUT, TmuxRun, clean_env, needs_tmux, report_tail,
    transcript, vorn_path)


PRINTER_FAILURES = {24: "Device timeout", 25: "Device fault", 27: "Out of paper",
                    57: "Device I/O error", 68: "Device unavailable"}


class FileSizeLimitTest(Bounded):
    """A printer file at the file size limit: the write fails and the run reports it, instead of
    dying of SIGXFSZ with a truncated report that nothing calls a failure."""

    def test_printer_file_past_the_limit(self):
        limit = 1024

        def bound():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        with tempfile.TemporaryDirectory(prefix="vorn-e2e-") as d:
            printer = os.path.join(d, "printer.prn")
            r = subprocess.run([vorn_path()], input=PITTSBURGH_INPUT[:-2] + b"y\r",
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
        p = subprocess.Popen([vorn_path()], stdin=subprocess.PIPE,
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
        command = f"env VORN_PRINTER={shlex.quote(printer)} {shlex.quote(vorn_path())}"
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
    tmux_driver.main(__doc__)
