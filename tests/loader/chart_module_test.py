#!/usr/bin/env python3
"""The chart's libraries from outside: a dialogue waiting for its first answer
maps none of them (read from /proc/PID/maps), and a table run loads them
(the dynamic loader's own account, LD_DEBUG=files) only when --chart asks for
a chart. A copy of the program without its module refuses --chart with the
places it looked in, and runs without it. A build without the chart refuses
--chart as a usage error.

Usage: chart_module_test.py VORN CHART_BUILT(1|0)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

VORN = os.path.abspath(sys.argv[1])
CHART_BUILT = sys.argv[2] == "1"
SITE = ["--site", "Pittsburgh", "--latitude", "40,30", "--longitude", "79,55",
        "--variation", "6.5", "--format", "csv"]
# What cairo brings with it, and the module itself.
DRAWING = re.compile(r"lib(cairo|pixman|fontconfig|freetype|png16|xcb|X11)[.-]|vorn-chart[.]so")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(program, *args, env=None, cwd=None):
    return subprocess.run([program, *args], capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL, env=env, cwd=cwd)


def check_waiting_dialogue():
    child = subprocess.Popen([VORN], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    try:
        # The first frame comes once the run has started: all it maps is mapped.
        check(child.stdout.read(16), "the dialogue wrote no screen")
        with open(f"/proc/{child.pid}/maps") as maps:
            mapped = maps.read()
        check("libtinfo" in mapped, "the maps of the waiting dialogue lack libtinfo")
        drawing = sorted(set(m.group(0) for m in DRAWING.finditer(mapped)))
        check(not drawing, f"the waiting dialogue maps {drawing}")
    finally:
        child.kill()
        child.wait()


def loaded_by(args, folder, **env):
    result = run(VORN, *args, env=dict(os.environ, LD_DEBUG="files", **env), cwd=folder)
    check(result.returncode == 0, f"{args}: status {result.returncode}: {result.stderr[-500:]}")
    check("libtinfo" in result.stderr, f"{args}: LD_DEBUG shows no libtinfo")
    return sorted(set(m.group(0) for m in DRAWING.finditer(result.stderr)))


def check_table_runs(folder):
    printer = os.path.join(folder, "report.prn")
    for args in (SITE, SITE + ["--format", "json"], SITE + ["--print"]):
        drawing = loaded_by(args, folder, VORN_PRINTER=printer)
        check(not drawing, f"{args[-2:]}: a table without --chart loads {drawing}")
    os.unlink(printer)
    drawing = loaded_by(SITE + ["--chart", "sky.svg"], folder)
    check("vorn-chart.so" in drawing and "libcairo." in drawing,
          f"--chart loads only {drawing}")
    check(os.path.getsize(os.path.join(folder, "sky.svg")) > 0, "--chart wrote no chart")


def check_program_without_module(folder):
    alone = os.path.join(folder, "vorn")
    shutil.copy(VORN, alone)
    result = run(alone, *SITE, "--chart", "sky.svg", cwd=folder)
    expected = (re.escape("vorn: cannot load the sky chart: vorn-chart.so is in neither " +
                          os.path.dirname(folder)) + "/lib/[^ ]*vorn" +
                re.escape(f" nor {folder}\n"))
    check(result.returncode == 1, f"without the module: status {result.returncode}")
    check(re.fullmatch(expected, result.stderr), f"without the module: {result.stderr!r}")
    check(result.stdout == "", f"without the module, standard output: {result.stdout!r}")
    check(sorted(os.listdir(folder)) == ["vorn"], f"files left: {os.listdir(folder)}")
    result = run(alone, *SITE, cwd=folder)
    check(result.returncode == 0 and len(result.stdout.splitlines()) == 22,
          f"without the module, a table without --chart: {result.returncode} {result.stderr!r}")


def check_build_without_chart(folder):
    for name in ("sky.svg", "sky.txt"):
        result = run(VORN, *SITE, "--chart", name, cwd=folder)
        check(result.returncode == 2, f"--chart {name}: status {result.returncode}")
        check(result.stderr.startswith(
            "vorn: option '--chart' is not available: this vorn is built without the sky chart\n"),
            f"--chart {name}: {result.stderr!r}")
        check(result.stdout == "", f"--chart {name}, standard output: {result.stdout!r}")
    check(os.listdir(folder) == [], f"files left: {os.listdir(folder)}")


def main():
    check_waiting_dialogue()
    steps = ((check_table_runs, check_program_without_module) if CHART_BUILT
             else (check_build_without_chart,))
    for step in steps:
        folder = tempfile.mkdtemp(prefix="vorn-module.")
        try:
            step(os.path.realpath(folder))
        finally:
            shutil.rmtree(folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
