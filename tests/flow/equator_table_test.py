#!/usr/bin/env python3
"""The table on the equator, at a slot's zenith and at its antipode, where the
dialogue divides by zero: a full table in every format, its figures checked
against look angles worked out here from the site's and the satellite's
positions in Earth-centred coordinates, turned into the site's east, north
and up by a rotation matrix.

Usage: equator_table_test.py VORN
"""

import csv
import io
import json
import math
import os
import subprocess
import sys

ORBIT = 6.616666666  # the orbit radius in Earth radii, as the program has it

# --latitude and --longitude, the same in degrees (north, west), and what the
# site shows
SITES = [
    ("0", "79,55", 0.0, 79 + 55 / 60, "on the equator, every slot"),
    ("-0,0", "69", 0.0, 69.0, "on the equator under SPACENET 2"),
    ("0", "111E", 0.0, -111.0, "on the equator at SPACENET 2's antipode"),
    ("0.01", "83E", 0.01, -83.0, "a hair north of SBS-2's antipode"),
    ("0.004", "77", 0.004, 77.0, "within 0.005 degree of SBS-4's zenith"),
    ("-0.01", "77", -0.01, 77.0, "a hair south of SBS-4"),
]

def ecef(latitude, east, radius):
    lat, lon = math.radians(latitude), math.radians(east)
    return [radius * math.cos(lat) * math.cos(lon), radius * math.cos(lat) * math.sin(lon),
            radius * math.sin(lat)]


def look_angles(latitude, west, slot_west):
    """Elevation and true bearing (None straight up or down), in degrees."""
    site = ecef(latitude, -west, 1.0)
    satellite = ecef(0.0, -slot_west, ORBIT)
    d = [s - p for s, p in zip(satellite, site)]
    lat, lon = math.radians(latitude), math.radians(-west)
    to_enu = [[-math.sin(lon), math.cos(lon), 0.0],
              [-math.sin(lat) * math.cos(lon), -math.sin(lat) * math.sin(lon), math.cos(lat)],
              [math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)]]
    e, n, u = (sum(row[i] * d[i] for i in range(3)) for row in to_enu)
    elevation = math.degrees(math.atan2(u, math.hypot(e, n)))
    if abs(elevation) > 89.995:
        return elevation, None
    return elevation, math.degrees(math.atan2(e, n)) % 360.0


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

    for latitude_option, longitude_option, latitude, west, name in SITES:
        args = ["--site", "Equator", "--variation", "2.5", "--latitude", latitude_option,
                "--longitude", longitude_option]
        tables = {f: run(vorn, args + ["--format", f]) for f in ("csv", "json", "text")}
        ran = [f for f, result in tables.items() if result.returncode == 0 and not result.stderr]
        check(len(ran) == 3, f"{name}: only {ran} ran cleanly")
        if len(ran) != 3:
            continue
        rows = list(csv.DictReader(io.StringIO(tables["csv"].stdout)))
        satellites = json.loads(tables["json"].stdout)["satellites"]
        text = [line for line in tables["text"].stdout.splitlines()[9:] if line]
        check(len(rows) == len(satellites) == len(text) == 21,
              f"{name}: {len(rows)}, {len(satellites)} and {len(text)} rows")
        for row, satellite, line in zip(rows, satellites, text):
            where = f"{name}, {row['name']}"
            elevation, bearing = look_angles(latitude, west, -float(row["longitude"]))
            check(abs(float(row["elevation"]) - elevation) <= 0.011,
                  f"{where}: elevation {row['elevation']}, here {elevation:.4f}")
            check(satellite["elevation"] == float(row["elevation"]),
                  f"{where}: JSON elevation {satellite['elevation']}")
            fields = line[20:].split()
            check(fields[1] == row["elevation"], f"{where}: text {line!r}")
            azimuths = ("true_azimuth", "magnetic_azimuth")
            if bearing is None:
                check(all(row[k] == "" and satellite[k] is None for k in azimuths) and
                      fields[2] == "-",
                      f"{where}: overhead, azimuths {[(row[k], satellite[k]) for k in azimuths]}, "
                      f"{fields[2]!r}")
                continue
            for key, shift in zip(azimuths, (0.0, 2.5)):
                azimuth = float(row[key])
                off = (azimuth - shift - bearing + 180.0) % 360.0 - 180.0
                check(abs(off) <= 0.011 and 0 <= azimuth < 360,
                      f"{where}: {key} {azimuth}, here {bearing + shift:.4f}")
                check(satellite[key] == azimuth, f"{where}: JSON {key} {satellite[key]!r}")
            # The text shows the dialogue's sum, not brought into 0 up to 360.
            shown = float(fields[2])
            check(abs((shown - float(row["magnetic_azimuth"]) + 180) % 360 - 180) <= 0.001,
                  f"{where}: text {fields[2]!r}, magnetic {row['magnetic_azimuth']}")

    # The dialogue keeps its failure there: SBS-2 seen from 0.01 N 83 E.
    dialogue = subprocess.run([vorn], input=b"x\n0,0.6\n-83,0\n0\n", capture_output=True,
                              timeout=30)
    check(dialogue.returncode == 11 and
          b"\r\nSBS-3 " in dialogue.stdout and b"\r\nSBS-2 " not in dialogue.stdout and
          b"\r\nDivision by zero in module VORN" in dialogue.stdout,
          f"the dialogue: status {dialogue.returncode}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(SITES)} sites, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
