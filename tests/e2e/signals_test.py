#!/usr/bin/env python3
"""End-to-end tests of how a run of vorn ends or stops in a real terminal emulator (tmux): a
break, a failure, the stop signals and job control, and every signal that ends the process,
each handing the terminal back as it was.

Usage: signals_test.py PATH/TO/vorn [unittest arguments, e.g. -k NAME -v]
"""

import os
import shlex
import signal
import subprocess
import time

import tmux_driver
from tmux_driver import (
    AFTER, ANY_KEY, Bounded, LAT_PROMPT, LOCATION, LON_PROMPT, MV_PROMPT, PITTSBURGH, PRINTOUT,
    REPORT_RE, TmuxRun, WAIT, final_screen, needs_tmux, vorn_path)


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


# ---------------------------------------------------------------------------------------------
# Stops: job control hands the terminal back and takes it again

def job_control(script):
    """A command for TmuxRun: the program as a job of a shell with job control (sh -m), as a
    login shell runs it; `script` is what that shell does, "$0" the program."""
    return f"sh -c {shlex.quote('set -m; ' + script)} {shlex.quote(vorn_path())}"


def program_in(run):
    """The process id of the program in the pane's session, whatever shell started it."""
    session = os.getsid(run.shell_pid())
    vorn = os.path.realpath(vorn_path())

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
        """A line the shell writes to a file, once it is whole: the shell's redirection
        creates the file before the command in it writes its line."""
        path = os.path.join(run.dir, name)

        def probe():
            try:
                with open(path) as f:
                    text = f.read()
            except FileNotFoundError:
                return None
            return text if text.endswith("\n") else None
        return run.until(probe, f"the shell to write {name}")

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


# ---------------------------------------------------------------------------------------------
# Signal endings: every signal that ends the process hands the terminal back first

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
    return f"sh -c {shlex.quote(script)} {shlex.quote(vorn_path())}"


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


if __name__ == "__main__":
    tmux_driver.main(__doc__)
