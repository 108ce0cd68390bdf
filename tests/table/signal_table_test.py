#!/usr/bin/env python3
"""Whether the signal gets through, end to end: the built program's dish,
motor, clearance and sun figures in JSON, CSV and text, checked against
values worked out here from their formulas and against the sun outages and
sun-compass times of tests/data (astropy); the chart's marks of them; and
every refusal of a bad value (status 2, the option, file and line named,
nothing on standard output).

Usage: signal_table_test.py VORN DATA_DIR
"""

import collections
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
from datetime import datetime, timezone

VORN, DATA = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run([VORN, *args], capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=60)


def table(latitude, longitude, *options, fmt="json"):
    """The table with variation 0, unless the options give another (the last counts)."""
    done = run("--site", "x", "--latitude", latitude, "--longitude", longitude,
               "--variation", "0", "--format", fmt, *options)
    if done.returncode != 0:
        failures.append(f"{latitude} {longitude} {options}: status {done.returncode}: "
                        f"{done.stderr}")
        return None
    return json.loads(done.stdout) if fmt == "json" else done.stdout


def seconds(iso):
    return datetime.strptime(iso, "%Y-%m-%dT%H:%M:%SZ").replace(
        tzinfo=timezone.utc).timestamp()


def longitude_option(east):
    """An east-positive longitude as the options' west-positive one."""
    return f"{-east}" if east <= 0 else f"{east}E"


HALF_BEAM = 70.0 * 299792458.0 / 11.7e9 / 0.6 / 2.0  # the default dish, degrees


def dish_and_motor():
    # Belfast to Astra at 19.2 E: 27.44 degrees east, 439 sixteenths.
    got = table("54.597", "5.930", "--satellite", "Astra=19.2E", "--motor",
                "--dish-offset", "22.5", "--dish", "0.8", "--frequency", "12.5")
    if got is None:
        return
    astra = got["satellites"][0]
    check(astra["motor_angle"] == 27.44, f"Belfast motor angle {astra['motor_angle']}")
    check(astra["diseqc"] == "E0 31 6E E1 B7", f"Belfast command {astra['diseqc']}")
    check(astra["inclinometer"] == round(astra["elevation"] - 22.5, 2),
          f"inclinometer {astra['inclinometer']} for elevation {astra['elevation']}")
    beam = 70.0 * 299792458.0 / 12.5e9 / 0.8
    check(got["site"]["beamwidth"] == round(beam, 2), f"beamwidth {got['site']['beamwidth']}")
    # A slot west of the site turns the motor west: negative, D in the command.
    west = table("54.597", "5.930", "--satellite", "Thor=30W", "--motor")
    if west:
        row = west["satellites"][0]
        check(row["motor_angle"] < 0 and row["diseqc"].startswith("E0 31 6E D"),
              f"a slot to the west: {row}")
    # Without the signal's options nothing of theirs is added.
    plain = table("54.597", "5.930")
    if plain:
        check("beamwidth" not in plain["site"], "beamwidth without a dish or the sun")
        check(set(plain["satellites"][0]) == {"name", "longitude", "elevation", "true_azimuth",
                                              "magnetic_azimuth", "skew"}, "extra fields unasked")


def clearance():
    # Sydney looks north to a slot at its own longitude: across north. The
    # variation shifts the shown azimuth, not the true one the horizon uses.
    half = 70.0 * 299792458.0 / 11.7e9 / 1.2 / 2.0
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "horizon.csv")
        with open(profile, "w") as f:
            f.write("# azimuth, elevation\n10,40\n\n350 20\n180,5\n")
        slots = ["--satellite", "North=151.21E", "--satellite", "East=170E",
                 "--satellite", "West=130E"]
        cases = [  # options, the horizon at each slot's true azimuth (None: look it up)
            (["--obstacle", "350-10:60"], [60.0, 0.0, 0.0]),
            (["--obstacle", "340-360:5", "--obstacle", "0-15:70"], [70.0, 0.0, 0.0]),
            (["--obstacle", "0-360:12@30"], [math.degrees(math.atan2(12, 30))] * 3),
            (["--horizon", profile], [30.0, None, None]),
            (["--horizon", profile, "--obstacle", "350-10:25"], [30.0, None, None]),
        ]
        for options, horizon in cases:
            for dish in ([], ["--dish", "1.2"]):
                got = table("-33.87", "151.21E", "--variation", "-12.5", *slots, *options, *dish)
                if got is None:
                    continue
                for row, top in zip(got["satellites"], horizon):
                    true_azimuth = row["true_azimuth"]
                    check(abs((row["magnetic_azimuth"] - true_azimuth) % 360 - 347.5) < 0.015,
                          f"{row['name']}: the variation between the azimuths")
                    if top is None:  # straight between the profile's points, through north
                        top = profile_elevation([(10, 40), (180, 5), (350, 20)], true_azimuth)
                    want = row["elevation"] - top - (half if dish else 0.0)
                    check(abs(row["clearance"] - want) <= 0.011,
                          f"{options} {dish} {row['name']} at {true_azimuth}: "
                          f"clearance {row['clearance']}, want {want:.3f}")
        # The text marks the blocked satellite and no other.
        text = table("-33.87", "151.21E", "--variation", "0", *slots, "--obstacle",
                     "350-10:60", fmt="text")
        if text:
            blocked = [line.split()[0] for line in text.splitlines() if line.endswith("blocked")]
            check(blocked == ["North"], f"blocked in the text: {blocked}")


def profile_elevation(points, azimuth):
    points = sorted(points)
    for (a0, e0), (a1, e1) in zip(points, points[1:] + [(points[0][0] + 360, points[0][1])]):
        at = azimuth if azimuth >= a0 else azimuth + 360
        if a0 <= at <= a1:
            return e0 + (e1 - e0) * (at - a0) / (a1 - a0)
    raise ValueError(azimuth)


def sun_outages():
    expected = collections.defaultdict(list)
    with open(os.path.join(DATA, "sun_outages.csv")) as f:
        for row in csv.DictReader(f):
            expected[(row["latitude"], row["longitude"])].append(row)
    for (latitude, longitude), rows in expected.items():
        slots = sorted({float(r["satellite"]) for r in rows})
        options = []
        for slot in slots:
            options += ["--satellite", f"{slot}={longitude_option(slot)}"]
        got = table(latitude, longitude_option(float(longitude)), *options,
                    "--sun-outages", "--date", "2027-06-01")
        if got is None:
            continue
        check(got["site"]["beamwidth"] == round(2 * HALF_BEAM, 2), "the default dish")
        for satellite in got["satellites"]:
            slot = satellite["longitude"]
            want = [r for r in rows if float(r["satellite"]) == slot]
            have = satellite["sun_outages"]
            where = f"{rows[0]['site']} slot {slot}"
            check(len(have) == len(want), f"{where}: {len(have)} days, want {len(want)}")
            for outage, day in zip(have, want):
                for key in ("start", "peak", "end"):
                    check(abs(seconds(outage[key]) - float(day[key])) <= 30,
                          f"{where}: {key} {outage[key]}, want {float(day[key]):.0f}")
                check(abs(outage["angle"] - float(day["angle"])) <= 0.011,
                      f"{where}: angle {outage['angle']}, want {day['angle']}")
    # CSV: the line of a satellite once for each day, the outage's columns last.
    csv_text = table("40.5", "79.9167", "--satellite", "S=69", "--sun-outages",
                     "--date", "2027-06-01", fmt="csv")
    if csv_text:
        lines = list(csv.DictReader(io.StringIO(csv_text)))
        header = csv_text.splitlines()[0].split(",")
        check(header[-5:] == ["beamwidth", "outage_start", "outage_peak", "outage_end",
                              "outage_angle"], f"CSV header {header}")
        pittsburgh = [r for r in expected[("40.5", "-79.9167")] if r["satellite"] == "-69.0"]
        check(len(lines) == len(pittsburgh) and len({r["name"] for r in lines}) == 1,
              f"CSV lines {len(lines)}, want {len(pittsburgh)} of one satellite")
        for line, day in zip(lines, pittsburgh):
            check(abs(seconds(line["outage_peak"]) - float(day["peak"])) <= 30,
                  f"CSV peak {line['outage_peak']}, want {float(day['peak']):.0f}")


def sun_compass():
    cases = collections.defaultdict(list)
    with open(os.path.join(DATA, "sun_compass.csv")) as f:
        for row in csv.DictReader(f):
            cases[(row["latitude"], row["longitude"], row["day"])].append(row)
    for (latitude, longitude, day), rows in cases.items():
        options = []
        for row in rows:
            slot = float(row["satellite"])
            options += ["--satellite", f"{slot}={longitude_option(slot)}"]
        got = table(latitude, longitude_option(float(longitude)), *options,
                    "--sun-compass", "--date", day)
        if got is None:
            continue
        for satellite, want in zip(got["satellites"], rows):
            where = f"{want['site']} slot {want['satellite']} on {day}"
            compass = satellite["sun_compass"]
            if not want["time"]:
                check(compass is None, f"{where}: {compass}, want none")
                continue
            if compass is None:
                failures.append(f"{where}: none, want {want['time']}")
                continue
            check(abs(seconds(compass["time"]) - float(want["time"])) <= 30,
                  f"{where}: {compass['time']}, want {float(want['time']):.0f}")
            check(abs(compass["sun_elevation"] - float(want["sun_elevation"])) <= 0.15,
                  f"{where}: sun at {compass['sun_elevation']}, want {want['sun_elevation']}")


def chart_marks():
    # The chart shades the horizon, draws the sun's path on the longest
    # outage's day and greys what the horizon blocks; without the options,
    # none of those colours.
    shade, sun, grey = "fill:rgb(55%,60%,50%)", "stroke:rgb(85%,65%,0%)", "fill:rgb(60%,60%,60%)"
    with tempfile.TemporaryDirectory() as folder:
        chart = os.path.join(folder, "sky.svg")
        options = ["--date", "2027-03-01", "--sun-outages", "--obstacle", "150-200:42"]
        got = table("40,30", "79,55", *options, "--chart", chart)
        if got is None:
            return
        blocked = sum(1 for row in got["satellites"] if row["clearance"] < 0)
        with open(chart) as f:
            svg = f.read()
        check(svg.count(shade) == 1 and svg.count(sun) == 1,
              f"shade {svg.count(shade)}, sun {svg.count(sun)}")
        check(blocked > 0 and svg.count(grey) == blocked,
              f"{svg.count(grey)} grey marks, {blocked} blocked")
        if table("40,30", "79,55", "--chart", chart) is not None:
            with open(chart) as f:
                svg = f.read()
            check(not any(colour in svg for colour in (shade, sun, grey)), "marks unasked")


def refusals():
    with tempfile.TemporaryDirectory() as folder:
        def file(name, text):
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(text)
            return path
        bad_line = file("bad.txt", "0 5\n90 10\n180 ten\n")
        far = file("far.txt", "10 5\n400 10\n")
        empty = file("empty.txt", "# nothing\n")
        big = file("big.txt", "10 5\n" * 300_000)
        cases = [  # options, words the message holds
            (["--dish", "-1"], ["'--dish'", "'-1'"]),
            (["--dish", "0"], ["'--dish'", "above 0"]),
            (["--dish", "101"], ["'--dish'", "at most 100"]),
            (["--dish", "1e1"], ["'--dish'", "plain decimal"]),
            (["--frequency", "0.9"], ["'--frequency'", "1 to 100"]),
            (["--frequency", "100.5"], ["'--frequency'", "1 to 100"]),
            (["--dish-offset", "45.1"], ["'--dish-offset'", "0 to 45"]),
            (["--dish-offset", "-2"], ["'--dish-offset'", "0 to 45"]),
            (["--obstacle", "10-20"], ["'--obstacle'", "'10-20'"]),
            (["--obstacle", "10-361:5"], ["'--obstacle'", "azimuths"]),
            (["--obstacle", "10-20:91"], ["'--obstacle'", "elevation"]),
            (["--obstacle", "10-20:5@0"], ["'--obstacle'", "DISTANCE"]),
            (["--horizon", bad_line], ["'--horizon'", bad_line, "line 3"]),
            (["--horizon", far], ["'--horizon'", far, "line 2", "azimuth"]),
            (["--horizon", empty], ["'--horizon'", empty, "no points"]),
            (["--horizon", big], ["'--horizon'", big, "1 MiB"]),
            (["--horizon", os.path.join(folder, "none")], ["'--horizon'", "No such file"]),
            (["--horizon", folder], ["'--horizon'", "Is a directory"]),
            (["--sun-outages", "--date", "1899-12-31"], ["'--date'", "1900 to 2099"]),
            (["--sun-compass", "--date", "2027-02-29"], ["'--date'", "no such day"]),
            (["--date", "2027-03-01"], ["'--date'", "--sun-outages"]),
        ]
        for options, words in cases:
            done = run("--site", "x", "--latitude", "40", "--longitude", "80",
                       "--variation", "0", *options)
            where = " ".join(options)
            check(done.returncode == 2, f"{where}: status {done.returncode}")
            check(done.stdout == "", f"{where}: standard output {done.stdout[:80]!r}")
            for word in words:
                check(word in done.stderr, f"{where}: {word!r} not in {done.stderr!r}")


for part in (dish_and_motor, clearance, sun_outages, sun_compass, chart_marks, refusals):
    part()
for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
