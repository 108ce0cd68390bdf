#!/usr/bin/python3
"""Writes geo_look_angles.csv: random geosynchronous element sets as two-line
sets, a time (minutes from the epoch) and a site for each, with the TEME
position from python3-sgp4's own propagation (Debian: python3-sgp4; its pure
Python code) and the look angles worked out here independently: the site
and the sidereal time from their definitions, the elevation as the angle
between the line of sight and the ellipsoid's normal, the azimuth from the
line of sight's parts along the local north and east.

Run it with Debian's python3 (/usr/bin/python3), which sees the package.
"""
import csv
import math
import random
import sys

from sgp4.api import Satrec

A = 6378.137
F = 1 / 298.257223563
E2 = F * (2 - F)


def checksum(line):
    return sum(int(c) if c.isdigit() else (c == '-') for c in line[:68]) % 10


def exponent_field(value):
    if value == 0:
        return ' 00000-0'
    sign = '-' if value < 0 else ' '
    exponent = math.floor(math.log10(abs(value))) + 1
    mantissa = round(abs(value) / 10 ** exponent * 1e5)
    if mantissa >= 100000:
        mantissa //= 10
        exponent += 1
    return '%s%05d%+d' % (sign, mantissa, exponent)


def two_lines(rng, number):
    year = rng.choice([24, 25, 26])
    day = rng.uniform(1, 365)
    ndot = rng.uniform(-3e-6, 3e-6)
    bstar = rng.choice([0.0, rng.uniform(-1e-3, 1e-3)])
    incl = rng.choice([rng.uniform(0, 0.1), rng.uniform(0, 15)])
    line1 = '1 %05dU 20001A   %02d%012.8f %s%s  00000-0 %s 0  999' % (
        number, year, day, '-' if ndot < 0 else ' ', ('%.8f' % abs(ndot))[1:],
        exponent_field(bstar))
    line2 = '2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d' % (
        number, incl, rng.uniform(0, 360), rng.randrange(0, 5000),
        rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0.995, 1.008), 1234)
    line1 += str(checksum(line1))
    line2 += str(checksum(line2))
    return line1, line2


def gmst(jd_ut1):
    t = (jd_ut1 - 2451545.0) / 36525.0
    seconds = (67310.54841 + (876600.0 * 3600 + 8640184.812866) * t
               + 0.093104 * t * t - 6.2e-6 * t ** 3)
    return math.radians(seconds / 240.0) % (2 * math.pi)


def site(lat, lon, height):
    phi, lam = math.radians(lat), math.radians(lon)
    n = A / math.sqrt(1 - E2 * math.sin(phi) ** 2)
    return ((n + height) * math.cos(phi) * math.cos(lam),
            (n + height) * math.cos(phi) * math.sin(lam),
            (n * (1 - E2) + height) * math.sin(phi))


def look(r_fixed, lat, lon, height):
    phi, lam = math.radians(lat), math.radians(lon)
    s = site(lat, lon, height)
    d = [r_fixed[i] - s[i] for i in range(3)]
    norm = math.sqrt(sum(x * x for x in d))
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    north = (-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi))
    east = (-math.sin(lam), math.cos(lam), 0.0)
    dot = lambda a, b: sum(a[i] * b[i] for i in range(3))
    elevation = 90 - math.degrees(math.acos(dot(d, up) / norm))
    azimuth = math.degrees(math.atan2(dot(d, east), dot(d, north))) % 360
    return elevation, azimuth


def main():
    rng = random.Random(2027)
    out = csv.writer(sys.stdout, lineterminator='\n')
    out.writerow(['line1', 'line2', 'minutes', 'latitude', 'longitude', 'height',
                  'x', 'y', 'z', 'elevation', 'azimuth', 'sub_longitude'])
    for k in range(200):
        line1, line2 = two_lines(rng, 40000 + k)
        sat = Satrec.twoline2rv(line1, line2)
        minutes = round(rng.uniform(-20 * 1440, 30 * 1440), 3)
        error, r, _ = sat.sgp4_tsince(minutes)
        assert error == 0, (line1, line2, error)
        theta = gmst(sat.jdsatepoch + sat.jdsatepochF + minutes / 1440.0)
        fixed = (math.cos(theta) * r[0] + math.sin(theta) * r[1],
                 -math.sin(theta) * r[0] + math.cos(theta) * r[1], r[2])
        lat = round(rng.uniform(-75, 75), 4)
        lon = round(rng.uniform(-180, 180), 4)
        height = round(rng.uniform(0, 3), 3)
        elevation, azimuth = look(fixed, lat, lon, height)
        sub = math.degrees(math.atan2(fixed[1], fixed[0]))
        out.writerow([line1, line2, minutes, lat, lon, height] +
                     ['%.9f' % v for v in r] +
                     ['%.9f' % v for v in (elevation, azimuth, sub)])


if __name__ == '__main__':
    main()
