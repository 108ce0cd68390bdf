#!/usr/bin/env python3
"""The day's tracks on the sky chart: for each satellite of
tests/data/geo_tracks.csv (one kept in its box, inclined ones, one whose
azimuth crosses north), seen from its site with a fixed slot beside it, the
SVG is read back against the program's CSV table.

Each satellite from element sets above the horizon has one line in the
marks' colour and the fixed slot none; the line spans the track's ranges of
the CSV on the plot within a pixel, passes through the satellite's mark and
closes on itself after the day; the track of the one kept in its box stays
within its mark, a dot.

Usage: chart_tracks_test.py VORN DATA
"""

import csv
import io
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

VORN, DATA = sys.argv[1], sys.argv[2]
SVG = "{http://www.w3.org/2000/svg}"
SKY = "rgb(93%,96%,100%)"
MARK = "rgb(70%,5%,10%)"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def points(d):
    numbers = [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", d)]
    return list(zip(numbers[0::2], numbers[1::2]))


def box(spots):
    xs, ys = [p[0] for p in spots], [p[1] for p in spots]
    return min(xs), min(ys), max(xs), max(ys)


def read_svg(path):
    sky, marks, tracks = [], [], []
    for element in ET.parse(path).getroot().iter(SVG + "path"):
        style = element.get("style", "").replace(" ", "")
        spots = points(element.get("d", ""))
        if f"fill:{SKY}" in style:
            sky.append(box(spots))
        elif f"fill:{MARK}" in style:
            x0, y0, x1, y1 = box(spots)
            marks.append(((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2))
        elif f"stroke:{MARK}" in style:
            tracks.append(spots)
    return sky, marks, tracks


def check_case(case, folder):
    name = case["name"]
    latitude, longitude = float(case["latitude"]), float(case["longitude"])
    chart = os.path.join(folder, "sky.svg")
    elements = os.path.join(folder, "sky.tle")
    with open(elements, "w") as f:
        f.write(f"{name}\n{case['line1']}\n{case['line2']}\n")
    result = subprocess.run(
        [VORN, "--site", "X", "--latitude", str(latitude), "--longitude",
         f"{abs(longitude)}{'W' if longitude < 0 else 'E'}", "--variation", "0",
         "--time", case["time"], "--elements", elements, "--satellite",
         case["line1"][2:7], "--satellite", "Fixed=160E", "--format", "csv",
         "--chart", chart], capture_output=True, text=True, timeout=30,
        stdin=subprocess.DEVNULL)
    if not check(result.returncode == 0, f"{name}: status {result.returncode} {result.stderr!r}"):
        return
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    sky, marks, tracks = read_svg(chart)
    if not check(len(sky) == 1 and len(rows) == 2, f"{name}: {len(sky)} skies, {len(rows)} rows"):
        return
    left, top, right, bottom = sky[0]
    centre = 180.0 if latitude > 0 else 0.0
    x_of = lambda azimuth: left + ((azimuth - centre + 180) % 360 - 180 + 100) / 200 * (right - left)
    y_of = lambda elevation: bottom - elevation / 90 * (bottom - top)
    seen = [row for row in rows if float(row["elevation"]) >= 0]
    check(len(tracks) == sum(1 for row in seen if row["track_excursion"]),
          f"{name}: {len(tracks)} tracks for {[row['name'] for row in seen]}")
    row = rows[0]
    if float(row["elevation"]) < 0 or not tracks:
        check(False, f"{name}: below the horizon or no track")
        return
    track = tracks[0]
    x0, y0, x1, y1 = box(track)
    wanted = (x_of(float(row["track_azimuth_min"])), y_of(float(row["track_elevation_max"])),
              x_of(float(row["track_azimuth_max"])), y_of(float(row["track_elevation_min"])))
    check(all(abs(a - b) <= 1 for a, b in zip((x0, y0, x1, y1), wanted)),
          f"{name}: track's box {(x0, y0, x1, y1)}, its ranges at {wanted}")
    mark = min(marks, key=lambda m: math.dist(m[:2], (x_of(float(row["true_azimuth"])),
                                                      y_of(float(row["elevation"])))))
    check(min(math.dist(mark[:2], p) for p in track) <= 1,
          f"{name}: the track misses its mark at {mark[:2]}")
    span = math.dist((x0, y0), (x1, y1))
    if float(row["track_excursion"]) > 0.1:
        check(math.dist(track[0], track[-1]) <= 0.1 * span,
              f"{name}: the track ends {math.dist(track[0], track[-1]):.1f} from its start, "
              f"across {span:.1f}")
    else:
        check(all(math.dist(mark[:2], p) <= mark[2] for p in track),
              f"{name}: the kept satellite's track leaves its mark")


def main():
    with open(os.path.join(DATA, "geo_tracks.csv")) as f:
        cases = list(csv.DictReader(f))
    check(len(cases) >= 4, f"{len(cases)} cases")
    for case in cases:
        with tempfile.TemporaryDirectory() as folder:
            check_case(case, folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(cases)} tracks read back, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
