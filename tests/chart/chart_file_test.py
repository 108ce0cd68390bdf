#!/usr/bin/env python3
"""The sky chart from outside: the built program writes it with --chart, and
the SVG is read back against the program's own CSV table.

For each site, every satellite above the horizon must have its mark (a
filled circle) where its true azimuth (the CSV's true_azimuth)
and its elevation put it on the plot, within a pixel; the plot is the sky's
rectangle, 200 degrees of azimuth across centred on south for a northern
site and on north for a southern one, the horizon at its bottom and the
zenith at its top. No two labels' boxes overlap, none covers a mark, and
each holds its text. The PDF is one page and the PNG has the chart's size.
A file that cannot be written is status 1 with a message naming it, and
leaves no file behind; nor does a SIGTERM at any moment of the run, and one
during a long layout ends it at once. The longest name works, a file's mode
is kept, a link is written through and a write-protected file refused.

Usage: chart_file_test.py VORN
"""

import csv
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

VORN = sys.argv[1]
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"

# The colours the chart keeps for these alone (chart_drawing.cpp).
SKY = "rgb(93%,96%,100%)"
MARK = "rgb(70%,5%,10%)"
LABEL = "rgb(100%,98%,84%)"

SITES = [
    # name, latitude, longitude, variation
    ("Pittsburgh", "40,30", "79,55", "6.5"),
    ("Rio de Janeiro", "-22,-54", "43,12", "23"),
    ("Buenos Aires", "-34,-36", "58,23", "8"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(*args, env=None):
    return subprocess.run([VORN, *args], capture_output=True, text=True, timeout=30,
                          stdin=subprocess.DEVNULL, env=env)


def site_args(site):
    name, latitude, longitude, variation = site
    return ["--site", name, "--latitude", latitude, "--longitude", longitude,
            "--variation", variation]


def fill_of(element):
    style = element.get("style", "")
    match = re.search(r"fill:(rgb\([^)]*\))", style.replace(" ", ""))
    return match.group(1) if match else None


def path_box(d):
    """The box of a path's points (cairo writes absolute M, L, C and Z)."""
    numbers = [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", d)]
    xs, ys = numbers[0::2], numbers[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def read_svg(path):
    root = ET.parse(path).getroot()
    sky, marks, labels, glyphs = [], [], [], []
    for element in root.iter():
        if element.tag == SVG + "path" and element.get("d"):
            fill = fill_of(element)
            if fill == SKY:
                sky.append(path_box(element.get("d")))
            elif fill == MARK:
                # A circle: its points' box is as wide as the circle but may
                # be taller, the curves' control points standing off it.
                x0, y0, x1, y1 = path_box(element.get("d"))
                r, cy = (x1 - x0) / 2, (y0 + y1) / 2
                marks.append((x0, cy - r, x1, cy + r))
            elif fill == LABEL:
                labels.append(path_box(element.get("d")))
        elif element.tag == SVG + "use" and element.get(XLINK + "href", "").startswith("#glyph"):
            glyphs.append((float(element.get("x")), float(element.get("y"))))
    return root, sky, marks, labels, glyphs


def check_site(site, folder):
    name = site[0]
    chart = os.path.join(folder, "sky.svg")
    result = run(*site_args(site), "--format", "csv", "--chart", chart)
    if not check(result.returncode == 0 and result.stderr == "",
                 f"{name}: status {result.returncode}, stderr {result.stderr!r}"):
        return
    plain = run(*site_args(site), "--format", "csv")
    check(plain.stdout == result.stdout, f"{name}: the table changes with --chart")
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    check(len(rows) == 21, f"{name}: {len(rows)} rows")
    latitude = float(site[1].split(",")[0]) + float(site[1].split(",")[1]) / 60
    centre = 180.0 if latitude > 0 else 0.0

    root, sky, marks, labels, glyphs = read_svg(chart)
    check(root.get("width") == "780px" and root.get("height") == "540px",
          f"{name}: svg size {root.get('width')} x {root.get('height')}")
    if not check(len(sky) == 1, f"{name}: {len(sky)} sky rectangles"):
        return
    left, top, right, bottom = sky[0]
    centres = [((m[0] + m[2]) / 2, (m[1] + m[3]) / 2) for m in marks]
    seen = [row for row in rows if float(row["elevation"]) >= 0]
    check(len(marks) == len(seen),
          f"{name}: {len(marks)} marks for {len(seen)} satellites above the horizon")
    for row in seen:
        true_azimuth = float(row["true_azimuth"])
        offset = (true_azimuth - centre + 180) % 360 - 180
        x = left + (offset + 100) / 200 * (right - left)
        y = bottom - float(row["elevation"]) / 90 * (bottom - top)
        nearest = min(centres, key=lambda c: (c[0] - x) ** 2 + (c[1] - y) ** 2, default=None)
        check(nearest is not None and abs(nearest[0] - x) <= 1 and abs(nearest[1] - y) <= 1,
              f"{name}: {row['name']} wanted at ({x:.2f}, {y:.2f}), nearest mark {nearest}")
    # The arc of a southern site stands in the north: its marks are on the
    # plot, in its middle part.
    for cx, cy in centres:
        check(left < cx < right and top < cy < bottom, f"{name}: mark ({cx}, {cy}) off the plot")

    check_words(site, rows, folder)

    # The catalogue's crowded arc is labelled whole.
    check(len(labels) == len(seen), f"{name}: {len(labels)} labels for {len(seen)}")
    for i, a in enumerate(labels):
        check(left <= a[0] and a[2] <= right and top <= a[1] and a[3] <= bottom,
              f"{name}: label {a} off the plot")
        for b in labels[i + 1:]:
            check(not overlap(a, b), f"{name}: labels {a} and {b} overlap")
        for m in marks:
            check(not overlap(a, m), f"{name}: label {a} covers mark {m}")
        inside = [g for g in glyphs if a[0] <= g[0] <= a[2] and a[1] <= g[1] <= a[3]]
        check(len(inside) >= 5, f"{name}: label {a} holds {len(inside)} glyphs")


def check_words(site, rows, folder):
    """The chart's words as a PDF reader finds them: the title, a label for
    each satellite above the horizon, the list of those below it."""
    name, latitude, longitude, variation = site
    if not shutil.which("pdftotext"):
        print("pdftotext (poppler-utils) missing: the chart's words not read")
        return
    chart = os.path.join(folder, "words.pdf")
    result = run(*site_args(site), "--chart", chart)
    if not check(result.returncode == 0, f"{name}: PDF status {result.returncode}"):
        return
    lines = subprocess.run(["pdftotext", "-raw", chart, "-"], capture_output=True,
                           text=True).stdout.splitlines()

    def degrees(value, positive, negative):
        degrees, minutes = (float(part) for part in value.split(","))
        total = degrees + minutes / 60
        side = "" if round(total, 2) == 0 else (" " + (positive if total > 0 else negative))
        return f"{abs(total):.2f}\u00b0{side}"

    title = (f"{name}: latitude {degrees(latitude, 'N', 'S')}, longitude "
             f"{degrees(longitude, 'W', 'E')}, variation {degrees(variation + ',0', 'W', 'E')}")
    check(title in lines, f"{name}: no title line {title!r} in {lines[:3]}")
    label = lambda row: f"{row['name']} {-float(row['longitude']):.1f}\u00b0W"
    for row in rows:
        if float(row["elevation"]) >= 0:
            check(label(row) in lines, f"{name}: no label {label(row)!r}")
    below = [label(row) for row in rows if float(row["elevation"]) < 0]
    listed = [line for line in lines if line.startswith("Below the horizon: ")]
    if below:
        check(listed == ["Below the horizon: " + ", ".join(below)],
              f"{name}: below the horizon {below}, listed {listed}")
    else:
        check(listed == [], f"{name}: listed {listed} with none below the horizon")


def check_file_cases(folder):
    """The file named: the longest name a folder takes, a file's mode kept,
    a symbolic link written through to its target, a file that could not be
    written in place refused and left as it was."""
    pittsburgh = site_args(SITES[0])

    def is_chart(path):
        with open(path, "rb") as f:
            return f.read(5) == b"<?xml"

    longest = os.path.join(folder, "n" * 251 + ".svg")
    result = run(*pittsburgh, "--chart", longest)
    check(result.returncode == 0 and is_chart(longest) and os.listdir(folder) == [
        os.path.basename(longest)], f"255-character name: {result.returncode} {result.stderr!r}")
    if os.path.exists(longest):
        os.unlink(longest)

    private = os.path.join(folder, "private.svg")
    with open(private, "w") as f:
        f.write("old")
    os.chmod(private, 0o600)
    result = run(*pittsburgh, "--chart", private)
    mode = os.stat(private).st_mode & 0o7777
    check(result.returncode == 0 and is_chart(private) and mode == 0o600,
          f"mode 0600: status {result.returncode}, mode {mode:o}")

    os.mkdir(os.path.join(folder, "sub"))
    target = os.path.join(folder, "sub", "target.svg")
    with open(target, "w") as f:
        f.write("old")
    links = [("link.svg", "sub/target.svg", target),  # relative, to a file there
             ("dangling.svg", os.path.join(folder, "sub", "new.svg"),
              os.path.join(folder, "sub", "new.svg"))]
    for name, to, written in links:
        link = os.path.join(folder, name)
        os.symlink(to, link)
        result = run(*pittsburgh, "--chart", link)
        check(result.returncode == 0 and os.path.islink(link) and os.readlink(link) == to and
              is_chart(written), f"symbolic link {name} -> {to}: status {result.returncode}, "
              f"stderr {result.stderr!r}")
    check(sorted(os.listdir(folder)) == ["dangling.svg", "link.svg", "private.svg", "sub"] and
          sorted(os.listdir(os.path.join(folder, "sub"))) == ["new.svg", "target.svg"],
          f"files left: {os.listdir(folder)}, {os.listdir(os.path.join(folder, 'sub'))}")
    check_write_protected(folder)


def check_write_protected(folder):
    """A file the run could not write in place: its own at mode 0444, or
    another user's in the run's own folder. Root writes either in place, so
    as root the run is made another user's with setpriv(1)."""
    pittsburgh = site_args(SITES[0])
    command = [VORN]
    if os.geteuid() == 0:
        if not shutil.which("setpriv"):
            print("setpriv missing: write-protected files not tried as root")
            return
        # The build may lie in a folder closed to the other user (a clone in a
        # private temporary folder): it runs a copy, its chart module beside it.
        os.chmod(folder, 0o711)
        copies = os.path.join(folder, "bin")
        os.mkdir(copies)
        os.chmod(copies, 0o755)
        program = os.path.join(copies, "vorn")
        shutil.copy2(VORN, program)
        module = os.path.join(os.path.dirname(VORN), "vorn-chart.so")
        if os.path.exists(module):
            shutil.copy2(module, copies)
        command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program]
    folder = os.path.join(folder, "protected")
    os.mkdir(folder)
    own = os.path.join(folder, "own.svg")
    other = os.path.join(folder, "other.svg")
    for path in (own, other):
        with open(path, "w") as f:
            f.write("kept")
    os.chmod(own, 0o444)
    cases = [own]
    if os.geteuid() == 0:
        os.chown(folder, 65534, 65534)
        os.chown(own, 65534, 65534)
        os.chmod(other, 0o644)  # root's, in the other user's folder
        cases.append(other)
    # The run can write there at all: a new chart is made.
    fresh = os.path.join(folder, "fresh.svg")
    result = subprocess.run([*command, *pittsburgh, "--chart", fresh], capture_output=True,
                            text=True, timeout=30, stdin=subprocess.DEVNULL)
    if not check(result.returncode == 0, f"{fresh}: {result.returncode} {result.stderr!r}"):
        return
    os.unlink(fresh)
    for path in cases:
        result = subprocess.run([*command, *pittsburgh, "--chart", path], capture_output=True,
                                text=True, timeout=30, stdin=subprocess.DEVNULL)
        with open(path) as f:
            content = f.read()
        check(result.returncode == 1 and result.stdout == "" and
              result.stderr == f"vorn: cannot write the chart '{path}': Permission denied\n" and
              content == "kept",
              f"{path}: status {result.returncode}, stderr {result.stderr!r}, holding {content[:5]!r}")
    check(os.stat(own).st_mode & 0o7777 == 0o444, "the refused file's mode changed")
    check(sorted(os.listdir(folder)) == ["other.svg", "own.svg"], f"files left: {os.listdir(folder)}")


def check_signal_in_layout(folder):
    """SIGTERM while a chart of 20,000 slots is being laid out ends the run
    at once, with no file."""
    import signal
    import time
    slots = []
    for i in range(20000):
        slots += ["--satellite", f"S{i}={i * 0.018:.3f}"]
    path = os.path.join(folder, "many.svg")
    child = subprocess.Popen([VORN, *site_args(SITES[0]), *slots, "--chart", path],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    if not check(child.poll() is None, "the 20,000-slot chart was done in half a second"):
        return
    sent = time.monotonic()
    child.send_signal(signal.SIGTERM)
    try:
        status = child.wait(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        check(False, "SIGTERM during the layout: still running 10 s later")
        return
    took = time.monotonic() - sent
    print(f"SIGTERM during the layout: the run ended {took * 1000:.0f} ms later")
    check(status == -signal.SIGTERM and took < 0.5,
          f"SIGTERM during the layout: status {status} after {took:.2f} s")
    check(os.listdir(folder) == [], f"SIGTERM during the layout: files left {os.listdir(folder)}")


def check_slots_and_model(folder):
    """The run's own slots and the model's variation reach the chart: the
    slots given are the points (one below the horizon, listed), the title
    names the model and its date, and a name in the C locale's bytes (code
    page 437) is drawn as the characters the printed report has."""
    if not shutil.which("pdftotext"):
        print("pdftotext (poppler-utils) missing: the slots' chart not read")
        return
    chart = os.path.join(folder, "slots.pdf")
    env = dict(os.environ, LC_ALL="C")
    result = subprocess.run(
        [VORN, "--site", b"Montr\x82al", "--latitude", "45,30", "--longitude", "73,35",
         "--variation", "wmm", "--date", "2026-06-01", "--satellite", "Galaxy 19=97W",
         "--satellite", "Eutelsat=12.5E", "--format", "csv", "--chart", chart],
        capture_output=True, env=env, stdin=subprocess.DEVNULL, timeout=30)
    if not check(result.returncode == 0, f"slots: status {result.returncode} {result.stderr!r}"):
        return
    rows = list(csv.DictReader(io.StringIO(result.stdout.decode("latin-1"))))
    variation = -float(rows[0]["declination"])
    lines = subprocess.run(["pdftotext", "-raw", chart, "-"], capture_output=True,
                           text=True).stdout.splitlines()
    side = "W" if variation > 0 else "E"
    title = (f"Montr\u00e9al: latitude 45.50\u00b0 N, longitude 73.58\u00b0 W, variation "
             f"{abs(variation):.2f}\u00b0 {side} (WMM2025, 2026-06-01)")
    check(title in lines, f"slots: no title {title!r} in {lines}")
    check("Galaxy 19 97.0\u00b0W" in lines, f"slots: no Galaxy 19 label in {lines}")
    check("Below the horizon: Eutelsat 12.5\u00b0E" in lines, f"slots: no Eutelsat below in {lines}")
    check(not any("SPACENET" in line for line in lines), "slots: the catalogue is drawn")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def check_formats(folder):
    pittsburgh = site_args(SITES[0])
    for ending in ("pdf", "PNG", "svg"):
        path = os.path.join(folder, "formats." + ending)
        result = run(*pittsburgh, "--chart", path)
        check(result.returncode == 0 and os.path.isfile(path),
              f".{ending}: status {result.returncode}, stderr {result.stderr!r}")
    with open(os.path.join(folder, "formats.svg")) as f:
        check(f.read(5) == "<?xml", "the .svg is no SVG")
    check(png_size(os.path.join(folder, "formats.PNG")) == (780, 540), "the PNG's size")
    with open(os.path.join(folder, "formats.pdf"), "rb") as f:
        check(f.read(5) == b"%PDF-", "the .pdf is no PDF")
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", os.path.join(folder, "formats.pdf")],
                              capture_output=True, text=True).stdout
        check(re.search(r"^Pages:\s+1$", info, re.M), f"the PDF is not one page: {info}")
        check(re.search(r"^Page size:\s+780 x 540 pts", info, re.M), f"the PDF's page: {info}")
    else:
        print("pdfinfo (poppler-utils) missing: the PDF's pages not counted")
    # Only the files asked for: no temporary one stays behind.
    check(sorted(os.listdir(folder)) == ["formats.PNG", "formats.pdf", "formats.svg"],
          f"files left: {os.listdir(folder)}")


def check_combinations(folder):
    pittsburgh = site_args(SITES[0])
    for fmt in ("text", "csv", "json"):
        alone = run(*pittsburgh, "--format", fmt)
        path = os.path.join(folder, fmt + ".svg")
        both = run(*pittsburgh, "--format", fmt, "--chart=" + path)
        check(both.returncode == 0 and both.stdout == alone.stdout and os.path.isfile(path),
              f"--format {fmt} with --chart: status {both.returncode}")
    printer = os.path.join(folder, "printer.txt")
    env = dict(os.environ, VORN_PRINTER=printer)
    path = os.path.join(folder, "printed.png")
    result = run(*pittsburgh, "--print", "--chart", path, env=env)
    check(result.returncode == 0 and os.path.isfile(path) and os.path.getsize(printer) > 1000,
          f"--print with --chart: status {result.returncode}, stderr {result.stderr!r}")


def check_refusals(folder):
    pittsburgh = site_args(SITES[0])
    blocker = os.path.join(folder, "a-file")
    with open(blocker, "w") as f:
        f.write("x")
    old = os.path.join(folder, "old.svg")
    with open(old, "w") as f:
        f.write("kept")
    cases = [
        (os.path.join(folder, "missing", "sky.svg"), "No such file or directory"),
        (os.path.join(blocker, "sky.pdf"), "Not a directory"),
        (os.path.join(folder, "dir.png"), "Is a directory"),
    ]
    os.mkdir(os.path.join(folder, "dir.png"))
    for path, reason in cases:
        result = run(*pittsburgh, "--chart", path)
        check(result.returncode == 1 and result.stdout == "" and
              result.stderr == f"vorn: cannot write the chart '{path}': {reason}\n",
              f"{path}: status {result.returncode}, stdout {result.stdout[:40]!r}, "
              f"stderr {result.stderr!r}")
    # A write that fails half-way (the file size limit) leaves nothing, and a
    # file already there as it was.
    result = subprocess.run(["bash", "-c", 'ulimit -f 4; exec "$@"', "vorn", VORN, *pittsburgh,
                             "--chart", old], capture_output=True, text=True, timeout=30)
    check(result.returncode == 1 and result.stdout == "" and
          result.stderr == f"vorn: cannot write the chart '{old}': File too large\n",
          f"ulimit -f: status {result.returncode}, stderr {result.stderr!r}")
    with open(old) as f:
        check(f.read() == "kept", "a failed chart changed the file there")
    check(sorted(os.listdir(folder)) == ["a-file", "dir.png", "old.svg"],
          f"files left: {os.listdir(folder)}")
    result = run("--help")
    check("--chart FILE" in result.stdout, "--help does not name --chart FILE")
    for bad in ("sky.jpg", "sky", ".svg", "svg"):
        result = run(*pittsburgh, "--chart", bad)
        check(result.returncode == 2 and result.stdout == "" and
              result.stderr.startswith(f"vorn: invalid argument '{bad}' for '--chart'"),
              f"--chart {bad}: status {result.returncode}, stderr {result.stderr!r}")


def check_signal_endings(folder):
    """SIGTERM at any moment: the run ends (143) or finishes (0), and never
    leaves the temporary file; a chart that is there is whole."""
    import signal
    import time
    pittsburgh = site_args(SITES[0])
    path = os.path.join(folder, "sky.svg")
    started = time.monotonic()
    run(*pittsburgh, "--chart", path)
    length = time.monotonic() - started
    endings = set()
    for i in range(40):
        if os.path.exists(path):
            os.unlink(path)
        child = subprocess.Popen([VORN, *pittsburgh, "--chart", path], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5 * length * i / 40)
        child.send_signal(signal.SIGTERM)
        status = child.wait(timeout=30)
        endings.add(status)
        check(status in (0, -signal.SIGTERM), f"SIGTERM: status {status}")
        check(os.listdir(folder) in ([], ["sky.svg"]), f"SIGTERM: files left {os.listdir(folder)}")
        if os.path.exists(path):
            try:
                ET.parse(path)
            except ET.ParseError as error:
                check(False, f"SIGTERM left a chart cut short: {error}")
    print(f"SIGTERM endings seen: {sorted(endings)}")


def main():
    for step in (lambda d: [check_site(site, d) for site in SITES], check_formats,
                 check_combinations, check_refusals, check_signal_endings,
                 check_slots_and_model, check_file_cases, check_signal_in_layout):
        folder = tempfile.mkdtemp(prefix="vorn-chart.")
        try:
            step(folder)
        finally:
            shutil.rmtree(folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
