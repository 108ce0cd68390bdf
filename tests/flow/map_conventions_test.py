#!/usr/bin/env python3
"""CSV and JSON as map and data tools read them: for sites east and west of
Greenwich, either side of the antimeridian and with satellites near north
from the south, the longitudes east positive in -180 up to 180, the
declination east positive, and the true and magnetic azimuths in 0 up to 360
(never 360.00, never -0.00), each checked against the values written out by
hand here or worked out here by spherical trigonometry (the great-circle
bearing to the point under the satellite, the elevation from the central
angle). The options and the text table keep their west-positive figures.

Usage: map_conventions_test.py VORN
"""

import csv
import io
import json
import math
import os
import subprocess
import sys

ORBIT = 6.616666666  # the orbit radius in Earth radii, as the program has it

# name, --latitude, --longitude, --variation, what the CSV's site columns
# hold (latitude, longitude east, declination east), and the slots as
# --satellite values with their longitude east as written
NEAR_NORTH = [("North=100", "-100.00"), ("Hair west=100.002", "-100.00"),
              ("Hair east=99.9", "-99.90"), ("A degree west=101", "-101.00")]
SITES = [
    ("Sydney", "33,52S", "151,12E", "12.8E", ("-33.87", "151.20", "12.80"),
     [("Optus D1=160E", "160.00"), ("Intelsat 19=166E", "166.00"),
      ("JCSAT=150E", "150.00")]),
    ("Lisbon", "38,43N", "9,8W", "1.2W", ("38.72", "-9.13", "-1.20"),
     [("Hispasat=30W", "-30.00"), ("Astra 1KR=19.2E", "19.20"), ("Amazonas=61W", "-61.00")]),
    ("Suva", "18,8S", "178,26E", "11.5E", ("-18.13", "178.43", "11.50"),
     [("Over the line=179W", "-179.00"), ("This side=177E", "177.00"),
      ("On the line=180", "180.00"), ("On the line east=180E", "180.00")]),
    ("Chatham", "44S", "176,30W", "-21", ("-44.00", "-176.50", "21.00"),
     [("Over the line=178E", "178.00"), ("Beyond a turn=200", "160.00")]),
    ("On the antimeridian", "10N", "180", "0", ("10.00", "180.00", "0.00"),
     [("From the west=180E", "180.00"), ("Past it=190", "170.00")]),
    ("South, variation west", "30S", "100", "0.5W", ("-30.00", "-100.00", "-0.50"),
     NEAR_NORTH),
    ("South, variation east", "30S", "100", "1E", ("-30.00", "-100.00", "1.00"), NEAR_NORTH),
]


def degrees(option, positive):
    """An option's angle in degrees, positive for the letter `positive`."""
    letter = option[-1].upper() if option[-1].isalpha() else ""
    whole, _, minutes = (option[:-1] if letter else option).partition(",")
    value = abs(float(whole)) + (abs(float(minutes)) / 60.0 if minutes else 0.0)
    negative = whole.startswith("-") or letter not in ("", positive)
    return -value if negative else value


def look_angles(latitude, site_east, slot_east):
    """Elevation and the true great-circle bearing, in degrees."""
    lat = math.radians(latitude)
    dlon = math.radians(slot_east - site_east)
    central = math.acos(math.cos(lat) * math.cos(dlon))
    elevation = math.degrees(math.atan2(math.cos(central) - 1.0 / ORBIT, math.sin(central)))
    bearing = math.degrees(math.atan2(math.sin(dlon), -math.sin(lat) * math.cos(dlon)))
    return elevation, bearing % 360.0


def off(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def run(vorn, args):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([vorn] + args, capture_output=True, env=env, text=True,
                          stdin=subprocess.DEVNULL, timeout=30)


def main():
    vorn = sys.argv[1]
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)
        return ok

    for name, latitude, longitude, variation, shown, slots in SITES:
        args = ["--site", name, "--latitude", latitude, "--longitude", longitude,
                "--variation", variation]
        for slot, _ in slots:
            args += ["--satellite", slot]
        tables = {f: run(vorn, args + ["--format", f]) for f in ("csv", "json", "text")}
        if not check(all(t.returncode == 0 and not t.stderr for t in tables.values()),
                     f"{name}: {[(t.returncode, t.stderr) for t in tables.values()]}"):
            continue
        rows = list(csv.DictReader(io.StringIO(tables["csv"].stdout)))
        table = json.loads(tables["json"].stdout)
        check("-0.00" not in tables["csv"].stdout and "360.00" not in tables["csv"].stdout,
              f"{name}: a -0.00 or 360.00 in {tables['csv'].stdout}")
        check(len(rows) == len(table["satellites"]) == len(slots), f"{name}: {len(rows)} rows")

        site_latitude, site_longitude, declination = shown
        site = table["site"]
        check([site["latitude"], site["longitude"], site["declination"]] ==
              [float(v) for v in shown], f"{name}: JSON site {site}")
        lat = degrees(latitude, "N")
        site_east = -degrees(longitude, "W")
        for row, satellite, (slot, east) in zip(rows, table["satellites"], slots):
            where = f"{name}, {slot}"
            check([row["site_latitude"], row["site_longitude"], row["declination"]] == list(shown),
                  f"{where}: CSV site {row}")
            check(row["longitude"] == east and satellite["longitude"] == float(east),
                  f"{where}: longitude {row['longitude']}, JSON {satellite['longitude']}, "
                  f"wanted {east}")
            elevation, bearing = look_angles(lat, site_east, float(east))
            magnetic = (bearing - float(declination)) % 360.0
            check(off(float(row["elevation"]), elevation) <= 0.011,
                  f"{where}: elevation {row['elevation']}, here {elevation:.4f}")
            for key, wanted in (("true_azimuth", bearing), ("magnetic_azimuth", magnetic)):
                value = float(row[key])
                check(off(value, wanted) <= 0.011 and 0.0 <= value < 360.0,
                      f"{where}: {key} {row[key]}, here {wanted:.4f}")
                check(satellite[key] == value, f"{where}: JSON {key} {satellite[key]}")

        # The text table keeps the screen's west-positive figures and the
        # compass bearing as the dialogue shows it.
        lines = tables["text"].stdout.splitlines()
        heading = [line for line in lines if "At a Longitude of" in line]
        if check(len(heading) == 1, f"{name}: text heading {lines[:8]}"):
            west = float(heading[0].split("of")[1].replace("%", ""))
            check(abs(west - degrees(longitude, "W")) <= 0.005,
                  f"{name}: text longitude {heading[0]!r}")
        text_rows = [line for line in lines[9:] if line]
        for line, row, (slot, east) in zip(text_rows, rows, slots):
            fields = line[20:].replace("%", "").split()
            check(off(float(fields[0]), -float(east)) <= 0.05,
                  f"{name}: text slot {line!r}, east {east}")
            check(off(float(fields[2]), float(row["magnetic_azimuth"])) <= 0.001,
                  f"{name}: text azimuth {line!r}, magnetic {row['magnetic_azimuth']}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(SITES)} sites, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
