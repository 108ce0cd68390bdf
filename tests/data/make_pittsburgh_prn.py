#!/usr/bin/env python3
"""Writes pittsburgh.prn, the printed report expected for the site the prompts
suggest (Pittsburgh; 40,30; 79,55; magnetic variation 6.5).

The look angles are worked out here independently of the program: the nine
steps with every store rounded to a 32-bit float (struct pack/unpack), the
expressions between stores in Python's 64-bit floats, and the azimuth taken
without the leading minus (a satellite west of the site lies south-west).
The fields follow the picture rules: the exact stored value rendered to 16
significant digits, then rounded to the field's decimals, halves up.
The layout lines are written out below as the report has them.

Usage: make_pittsburgh_prn.py [OUTPUT]   (default: pittsburgh.prn beside it)
"""

import math
import os
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP


def f32(value):
    """Store: round a 64-bit value to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


CATALOGUE = [
    (69, "SPACENET 2"), (77, "SBS-4"), (81, "SATCOM (RCA) K2"),
    (85, "SATCOM (RCA) K1"), (87, "SPACENET 3"), (91, "GALAXY 7"),
    (93, "GSTAR 3"), (95, "SBS-3"), (97, "SBS-2"), (99, "SBS-6"),
    (101, "SPACENET 4"), (103, "GSTAR 1"), (105, "GSTAR 4"),
    (107.3, "ANIK E2"), (111.1, "ANIK E1"), (113.5, "MORELOS 1"),
    (114.9, "ANIK C3"), (116.8, "MORELOS 2"), (123, "SBS-5"),
    (125, "GSTAR 2"), (128, "ASC 1"),
]

PI = 3.141592653589793
HALF_PI = f32(1.5708)
RADIUS_RATIO = 6.616666666


def site(lat_deg, lat_min, lon_deg, lon_min, mv):
    lon_min = f32(f32(lon_min) / 60)
    lon = f32(f32(lon_deg) + lon_min)
    lat_min = f32(f32(lat_min) / 60)
    lat = f32(f32(lat_deg) + lat_min)
    return lat, lon, f32(mv)


def look_angles(lat, lon, mv, s):
    x = f32(math.cos((s - lon) * PI / 180) * math.cos(lat * PI / 180))
    b = f32(-math.atan(x / math.sqrt(-x * x + 1)) + HALF_PI)
    n = f32(math.atan(math.sin(b) / (RADIUS_RATIO - math.cos(b))))
    n = f32(n * f32(180) / PI)
    b = f32(b * f32(180) / PI)
    el = f32(f32(90) - n - b)
    a = f32(math.atan(math.tan((s - lon) * PI / 180) / math.sin(lat * PI / 180)))
    a = f32(a * f32(180) / PI + 180)
    az = f32(a + mv)
    return el, az


def number_field(value, n, m):
    """A value in a field of n integer positions and m decimals (values that
    fit the field only: the report's values all do)."""
    exact = Decimal(value)  # the exact value held by the float
    negative = exact < 0
    magnitude = abs(exact)
    if magnitude != 0:
        digits16 = Decimal(1).scaleb(magnitude.adjusted() - 15)
        magnitude = magnitude.quantize(digits16, rounding=ROUND_HALF_UP)
    rounded = magnitude.quantize(Decimal(1).scaleb(-m), rounding=ROUND_HALF_UP)
    integer, _, decimals = f"{rounded:f}".partition(".")
    integer = integer.lstrip("0")
    if len(integer) + negative > n:
        raise ValueError(f"{value} does not fit a field of {n} positions")
    if not integer and (negative + 1) <= n:
        integer = "0"
    text = ("-" if negative else "") + integer + "." + decimals
    return text.rjust(n + 1 + m)


def report_lines(city, lat, lon, mv):
    lines = [
        " " * 6 + "Calculations for the Location of Geosynchronous KU Satellite over",
        " " * 32 + "North America",
        " " * 30 + "by Brindlewhistle",
        "",
        " " * 9 + "for the city of   " + city,
        " " * 9 + "At a Latitude of  " + number_field(lat, 3, 2),
        " " * 9 + "At a Longitude of " + number_field(lon, 3, 2),
        "Satellite...........Sat Loc....Elev....Azimuth",
        "-" * 46,
        "",
    ]
    for slot, name in CATALOGUE:
        s = f32(slot)
        el, az = look_angles(lat, lon, mv, s)
        lines.append(name.ljust(20) + number_field(s, 3, 1) + " " * 5
                     + number_field(el, 3, 2) + " " * 4
                     + number_field(az, 3, 2) + " " * 4)
    lines += [
        "Anik C3 uses Vert Recv for the West and Horiz Recv for the East",
        "Spacenet satellites use only Horiz Recv (Vert Xmit)",
        "ASC satellites use only Horiz Recv (Vert Xmit)",
        "\f",
    ]
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "pittsburgh.prn")
    lat, lon, mv = site(40, 30, 79, 55, 6.5)
    lines = report_lines("Pittsburgh", lat, lon, mv)
    assert len(lines) == 35 and all(len(line) < 80 for line in lines)
    with open(output, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))


if __name__ == "__main__":
    main()
