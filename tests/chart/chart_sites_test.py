#!/usr/bin/env python3
"""The sky chart at sites from pole to pole, in both views, read back.

For each site the built program writes the chart as SVG (the marks, the
labels' grounds, the leaders, the sky) and as PDF (the words and their
boxes, as pdftotext finds them); both come from one layout. Against the
program's own CSV table:
- every satellite above the horizon is a mark within a pixel of where its
  true azimuth and elevation put it, in the strip or in the polar view;
- every label stands on the page, touching its own mark or joined to it by
  a leader, and one without a leader is no nearer to another mark than to
  its own;
- no two labels, and no two words anywhere on the page, overlap; no label
  covers a mark; nothing lies outside the page.
The view is polar within 15 degrees of the equator and the strip elsewhere
unless --chart-view names one; long names are cut short, never the site's
figures.

Usage: chart_sites_test.py VORN
"""

import csv
import io
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

VORN = sys.argv[1]
SVG = "{http://www.w3.org/2000/svg}"

# The colours the chart keeps for these alone (chart_drawing.cpp).
SKY = "rgb(93%,96%,100%)"
MARK = "rgb(70%,5%,10%)"
LABEL = "rgb(100%,98%,84%)"
LEADER = "rgb(45%,45%,50%)"
ARC = "rgb(90%,50%,10%)"
RADIUS = 3.5
TOUCH = RADIUS + 3  # the gap the placing leaves between a mark and a label

# Slots about the antimeridian, seen from sites there.
DATELINE = ["--satellite", "West=175W", "--satellite", "Line=180", "--satellite", "East=178E",
            "--satellite", "Farther=170E", "--satellite", "Far west=165W"]

SITES = [
    # name, latitude, longitude, variation, more options
    ("Equator", "0", "100", "0", []),
    ("Under SBS-2", "0", "97", "5", []),
    ("Antipode", "0.01", "83E", "0", []),
    ("Equator north", "0.05", "100", "0", []),
    ("Equator south", "-0.1", "100", "0", []),
    ("Macapá", "0,2", "51,4", "20", []),
    ("Off the line", "-0.2", "100E", "-3", []),
    ("North Pole", "90", "0", "0", []),
    ("South Pole", "-90", "0", "0", []),
    ("Dateline", "10", "180", "-10", DATELINE),
    ("Dateline equator", "0.1", "-180", "0", DATELINE),
    ("Dateline south", "-40", "179,30", "25", DATELINE),
    ("Anchorage", "61,13", "149,54", "-15", []),
    ("Quito", "-0,-13", "78,30", "-2", []),
    ("Manaus", "-3,-6", "60,1", "14", []),
    ("Lima", "-12,-3", "77,2", "0", []),
    ("Santiago", "-33,-27", "70,40", "0", []),
    ("São Paulo", "-23,-33", "46,38", "21", []),
    ("Pittsburgh", "40,30", "79,55", "6.5", []),
    ("Rio de Janeiro", "-22,-54", "43,12", "23", []),
    ("Buenos Aires", "-34,-36", "58,23", "8", []),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(*args):
    return subprocess.run([VORN, *args], capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL)


def angle(text):
    """A latitude or longitude as the program reads it: D,M or D, E negative."""
    east = text.endswith("E")
    parts = [float(p) for p in text.rstrip("EW").split(",")]
    value = parts[0] + (parts[1] / 60 if len(parts) > 1 else 0)
    return -value if east else value


def style_of(element, key):
    match = re.search(key + r":(rgb\([^)]*\))", element.get("style", "").replace(" ", ""))
    return match.group(1) if match else None


def numbers(d):
    return [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", d)]


def path_box(d):
    values = numbers(d)
    xs, ys = values[0::2], values[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def overlap(a, b, slack=0.0):
    return (a[0] + slack < b[2] and b[0] + slack < a[2] and a[1] + slack < b[3] and
            b[1] + slack < a[3])


def distance(point, box):
    dx = max(box[0] - point[0], 0, point[0] - box[2])
    dy = max(box[1] - point[1], 0, point[1] - box[3])
    return math.hypot(dx, dy)


def on_edge(point, box):
    inside = box[0] - 0.5 <= point[0] <= box[2] + 0.5 and box[1] - 0.5 <= point[1] <= box[3] + 0.5
    return inside and min(abs(point[0] - box[0]), abs(point[0] - box[2]),
                          abs(point[1] - box[1]), abs(point[1] - box[3])) <= 0.5


def read_svg(path):
    root = ET.parse(path).getroot()
    found = {"sky": [], "marks": [], "labels": [], "leaders": [], "arc": []}
    for element in root.iter(SVG + "path"):
        d = element.get("d")
        if not d:
            continue
        fill, stroke = style_of(element, "fill"), style_of(element, "stroke")
        if fill == SKY:
            found["sky"].append(path_box(d))
        elif fill == MARK:
            # A circle: its points' box is as wide as it, maybe taller.
            x0, y0, x1, y1 = path_box(d)
            found["marks"].append(((x0 + x1) / 2, (y0 + y1) / 2))
        elif fill == LABEL:
            found["labels"].append(path_box(d))
        elif stroke == LEADER:
            values = numbers(d)
            found["leaders"].append(((values[0], values[1]), (values[2], values[3])))
        elif stroke == ARC:
            values = numbers(d)
            found["arc"].extend(zip(values[0::2], values[1::2]))
    return root, found


def read_words(path):
    html = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True,
                          text=True).stdout
    words = []
    for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', html):
        box = tuple(float(match.group(i)) for i in range(1, 5))
        words.append((box, match.group(5).replace("&amp;", "&")))
    size = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', html)
    return words, (float(size.group(1)), float(size.group(2)))


def label_text(row):
    # The chart labels slots west positive; the CSV's east longitude 180.00
    # is the slot given as 180 (west) here.
    east = float(row["longitude"])
    longitude = 180.0 if east == 180.0 else -east
    return f"{row['name']} {abs(longitude):.1f}\u00b0{'E' if longitude < 0 else 'W'}"


def expected_spot(row, variation, view, sky):
    elevation = float(row["elevation"])
    left, top, right, bottom = sky
    if row["magnetic_azimuth"] == "":  # straight overhead: the middle of either view
        return ((left + right) / 2, (top + bottom) / 2 if view == "polar" else top)
    true_azimuth = float(row["magnetic_azimuth"]) - variation
    if view == "polar":
        cx, cy, radius = (left + right) / 2, (top + bottom) / 2, (right - left) / 2
        r = radius * (90 - elevation) / 90
        return (cx + r * math.sin(math.radians(true_azimuth)),
                cy - r * math.cos(math.radians(true_azimuth)))
    centre = 0.0 if view == "strip-north" else 180.0
    offset = (true_azimuth - centre + 180) % 360 - 180
    return (left + (offset + 100) / 200 * (right - left),
            bottom - elevation / 90 * (bottom - top))


def check_chart(name, args, rows, view, folder):
    """The chart of `args` against the table's `rows`, drawn in `view`:
    polar, strip-north (centred on north) or strip-south."""
    svg, pdf = os.path.join(folder, "sky.svg"), os.path.join(folder, "sky.pdf")
    for path in (svg, pdf):
        result = run(*args, "--chart", path)
        if not check(result.returncode == 0 and result.stderr == "",
                     f"{name}: status {result.returncode}, stderr {result.stderr!r}"):
            return 0
    root, found = read_svg(svg)
    width, height = (float(root.get(k).rstrip("px")) for k in ("width", "height"))
    if not check(len(found["sky"]) == 1, f"{name}: {len(found['sky'])} skies"):
        return 0
    sky = found["sky"][0]
    if view == "polar":
        # The circle's points' box is as wide as it; its height may differ.
        middle = (sky[1] + sky[3]) / 2
        half = (sky[2] - sky[0]) / 2
        sky = (sky[0], middle - half, sky[2], middle + half)
    round_sky = abs((sky[2] - sky[0]) - (sky[3] - sky[1])) < 1
    check(round_sky == (view == "polar"), f"{name}: a sky of {sky} for the {view} view")
    variation = -float(rows[0]["declination"]) if rows else 0.0

    def in_sky(spot, slack):
        if view == "polar":
            cx, cy, radius = (sky[0] + sky[2]) / 2, (sky[1] + sky[3]) / 2, (sky[2] - sky[0]) / 2
            return math.hypot(spot[0] - cx, spot[1] - cy) <= radius + slack
        return sky[0] - slack <= spot[0] <= sky[2] + slack and sky[1] - slack <= spot[1] <= sky[3] + slack

    marks = found["marks"]
    seen = [row for row in rows if float(row["elevation"]) >= 0]
    check(len(marks) == len(seen), f"{name}: {len(marks)} marks for {len(seen)} above the horizon")
    own = {}
    for row in seen:
        x, y = expected_spot(row, variation, view, sky)
        nearest = min(marks, key=lambda m: math.hypot(m[0] - x, m[1] - y), default=None)
        if check(nearest is not None and abs(nearest[0] - x) <= 1 and abs(nearest[1] - y) <= 1,
                 f"{name}: {row['name']} wanted at ({x:.2f}, {y:.2f}), nearest mark {nearest}"):
            own[label_text(row)] = nearest
    for mark in marks:
        check(in_sky(mark, 0.5), f"{name}: mark {mark} off the sky")
    for spot in found["arc"]:
        check(in_sky(spot, 1.5), f"{name}: the arc at {spot} off the sky")

    words, page = read_words(pdf)
    check(page == (width, height), f"{name}: PDF page {page}, SVG {width} x {height}")
    for i, (box, word) in enumerate(words):
        check(0 <= box[0] and box[2] <= width and 0 <= box[1] and box[3] <= height,
              f"{name}: {word!r} at {box} off the page")
        check(not re.search(r"[a-z]\d", word), f"{name}: {word!r} runs into a figure")
        for other, text in words[i + 1:]:
            check(not overlap(box, other, 0.3), f"{name}: {word!r} {box} meets {text!r} {other}")

    labels = found["labels"]
    labelled = set()
    for i, box in enumerate(labels):
        check(0 <= box[0] and box[2] <= width and 0 <= box[1] and box[3] <= height,
              f"{name}: label {box} off the page")
        for other in labels[i + 1:]:
            check(not overlap(box, other), f"{name}: labels {box} and {other} overlap")
        for mark in marks:
            check(distance(mark, box) >= RADIUS - 0.01, f"{name}: label {box} covers mark {mark}")
        inside = [w for w in words if w[0][0] >= box[0] - 0.5 and w[0][2] <= box[2] + 0.5 and
                  w[0][1] >= box[1] - 0.5 and w[0][3] <= box[3] + 0.5]
        for word_box, word in words:
            if (word_box, word) not in inside:
                check(not overlap(box, word_box, 0.3), f"{name}: label {box} over {word!r}")
        text = " ".join(word for _, word in inside)
        if not check(text in own, f"{name}: label {box} reads {text!r}, no such satellite"):
            continue
        labelled.add(text)
        mark = own[text]
        leaders = [line for line in found["leaders"]
                   if math.hypot(line[0][0] - mark[0], line[0][1] - mark[1]) <= 0.5]
        if leaders:
            check(any(on_edge(line[1], box) for line in leaders),
                  f"{name}: {text}'s leader does not reach its label {box}")
            continue
        own_distance = distance(mark, box)
        check(own_distance <= TOUCH + 0.5,
              f"{name}: {text}'s label {box} stands {own_distance:.1f} off with no leader")
        for other in marks:
            check(distance(other, box) >= own_distance - 0.01,
                  f"{name}: {text}'s label {box} is nearer to the mark {other} than to its own")
    lines = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True,
                           text=True).stdout.splitlines()
    crowded = " ".join(line for line in lines if line.startswith("Too crowded to label: "))
    for text in own:
        check(text in labelled or text in crowded,
              f"{name}: {text} is neither labelled nor listed as too crowded")
    return len(own) - len(labelled & set(own))


def check_sites(folder):
    crowded = drawn = 0
    for name, latitude, longitude, variation, more in SITES:
        args = ["--site", name, "--latitude", latitude, "--longitude", longitude,
                "--variation", variation, *more]
        table = run(*args, "--format", "csv")
        if not check(table.returncode == 0, f"{name}: table status {table.returncode}"):
            continue
        rows = list(csv.DictReader(io.StringIO(table.stdout)))
        south = angle(latitude) < 0
        strip = "strip-north" if south else "strip-south"
        default = "polar" if abs(angle(latitude)) < 15 else strip
        crowded += check_chart(name, args, rows, default, folder)
        other = strip if default == "polar" else "polar"
        crowded += check_chart(name + " (" + other + ")",
                               [*args, "--chart-view", other.split("-")[0]], rows, other, folder)
        drawn += 2 * sum(1 for row in rows if float(row["elevation"]) >= 0)
    print(f"{len(SITES)} sites in both views: {drawn} satellites drawn, {crowded} of them "
          "listed as too crowded to label")


def check_views(folder):
    """The polar view within 15 degrees of the equator, the strip beyond it,
    either where asked; the name of the view in any case."""
    path = os.path.join(folder, "view.svg")
    for latitude, asked, polar in [("14.9", [], True), ("-14.9", [], True), ("15.1", [], False),
                                   ("-15.1", [], False), ("0.05", ["--chart-view", "strip"], False),
                                   ("40", ["--chart-view=POLAR"], True)]:
        result = run("--site", "X", "--latitude", latitude, "--longitude", "80", "--variation",
                     "0", *asked, "--chart", path)
        if not check(result.returncode == 0, f"view at {latitude}: {result.stderr!r}"):
            continue
        _, found = read_svg(path)
        x0, y0, x1, y1 = found["sky"][0]
        # The strip is far wider than tall; the circle's box is square but
        # for control points.
        check(((x1 - x0) < 1.5 * (y1 - y0)) == polar,
              f"view at {latitude} {asked}: sky {found['sky'][0]}")
    result = run("--site", "X", "--latitude", "1", "--longitude", "80", "--variation", "0",
                 "--chart-view", "round", "--chart", path)
    check(result.returncode == 2 and
          "invalid argument 'round' for '--chart-view' (polar or strip)" in result.stderr,
          f"--chart-view round: {result.returncode} {result.stderr!r}")


def check_long_names(folder):
    """A 255-character site name and a long slot name: the title keeps the
    site's figures, every line stays on the page."""
    pdf = os.path.join(folder, "long.pdf")
    site = "Saint-" + "é" * 249
    slot = "An extraordinarily long satellite name " * 5
    for view in ("polar", "strip"):
        result = run("--site", site, "--latitude", "40,30", "--longitude", "79,55",
                     "--variation", "6.5", "--satellite", slot + "=97W", "--satellite",
                     slot + "=19E", "--satellite", "Short=100W", "--chart-view", view,
                     "--chart", pdf)
        if not check(result.returncode == 0, f"long names: {result.stderr!r}"):
            continue
        words, (width, height) = read_words(pdf)
        for box, word in words:
            check(box[2] <= width + 0.01 and box[3] <= height,
                  f"long names ({view}): {word!r} at {box} off the page")
        lines = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True,
                               text=True).stdout.splitlines()
        title = next((line for line in lines if line.startswith("Saint-")), "")
        check(title.startswith("Saint-éé") and
              title.endswith("\u2026: latitude 40.50\u00b0 N, longitude 79.92\u00b0 W, "
                             "variation 6.50\u00b0 W"),
              f"long names ({view}): title {title!r}")
        below = [line for line in lines if line.startswith("Below the horizon: ")]
        check(len(below) == 1 and below[0].startswith("Below the horizon: An extraordinarily") and
              below[0].endswith("\u2026 19.0\u00b0E"), f"long names ({view}): {below}")
        check("Short 100.0\u00b0W" in lines, f"long names ({view}): no Short label")


def main():
    if not shutil.which("pdftotext"):
        print("pdftotext (poppler-utils) missing: the chart's words cannot be read")
        return 77
    for step in (check_sites, check_views, check_long_names):
        folder = tempfile.mkdtemp(prefix="vorn-sites.")
        try:
            step(folder)
        finally:
            shutil.rmtree(folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
