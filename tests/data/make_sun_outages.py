#!/usr/bin/env python3
"""Writes sun_outages.csv: the sun outages of 2027 for a table of sites and
geostationary slots, worked out independently of the program with astropy
(its own sun, its own observed-place chain to azimuth and altitude, no
refraction) and the satellite's direction from plain vector geometry.

Run with Debian's python3 and python3-astropy:
    /usr/bin/python3 tests/data/make_sun_outages.py > tests/data/sun_outages.csv
The outage is where the angle between the sun's centre and the satellite is
under half the beamwidth (0.6 m dish at 11.7 GHz) plus the sun's apparent
radius; angles sampled every 20 s, the crossings taken straight between and
the closest approach from a parabola through the squared angles.
"""
import math
import sys
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, get_sun
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"
warnings.simplefilter("ignore")

HALF_BEAM = 70.0 * 299792458.0 / 11.7e9 / 0.6 / 2.0
A, F = 6378.137, 1 / 298.257223563
GEO = 42164.0
SUN_RADIUS = 696000.0

CATALOGUE = [69.0, 77.0, 81.0, 85.0, 87.0, 91.0, 93.0, 95.0, 97.0, 99.0, 101.0, 103.0,
             105.0, 107.3, 111.1, 113.5, 114.9, 116.8, 123.0, 125.0, 128.0]
# (name, latitude, longitude east, the slots' longitudes east)
CASES = [("Pittsburgh", 40.5, -79.9167, [-w for w in CATALOGUE]),
         ("Sydney", -33.87, 151.21, [156.0, 152.0, 160.0]),
         ("Quito", -0.18, -78.47, [-61.0, -95.0]),
         ("Kampala", 0.35, 32.58, [36.0, 7.0]),
         ("Reykjavik", 64.15, -21.94, [-30.0, 5.0]),
         ("Cape Town", -33.92, 18.42, [20.0, 68.5])]
# The seasons of the outages, with a margin on either side.
WINDOWS = [("2027-02-10", "2027-04-10"), ("2027-08-25", "2027-10-30")]
STEP = 20.0  # seconds


def ecef(lat, lon):
    lat, lon = math.radians(lat), math.radians(lon)
    e2 = F * (2 - F)
    n = A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return np.array([n * math.cos(lat) * math.cos(lon), n * math.cos(lat) * math.sin(lon),
                     n * (1 - e2) * math.sin(lat)])


def enu(lat, lon, v):
    lat, lon = math.radians(lat), math.radians(lon)
    e = -math.sin(lon) * v[0] + math.cos(lon) * v[1]
    n = (-math.sin(lat) * math.cos(lon) * v[0] - math.sin(lat) * math.sin(lon) * v[1]
         + math.cos(lat) * v[2])
    up = math.cos(lat) * math.cos(lon) * v[0] + math.cos(lat) * math.sin(lon) * v[1] + math.sin(lat) * v[2]
    return np.array([e, n, up]) / np.linalg.norm([e, n, up])


def main():
    print("site,latitude,longitude,satellite,start,peak,end,angle")
    for name, lat, lon, slots in CASES:
        site = ecef(lat, lon)
        place = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, 0 * u.m)
        for first, last in WINDOWS:
            start = Time(first + "T00:00:00", scale="utc")
            count = int(round((Time(last + "T00:00:00", scale="utc") - start).sec / STEP))
            times = start + np.arange(count + 1) * STEP * u.s
            sun = get_sun(times).transform_to(AltAz(obstime=times, location=place,
                                                     pressure=0 * u.hPa))
            alt, az = np.radians(sun.alt.deg), np.radians(sun.az.deg)
            sun_dir = np.stack([np.cos(alt) * np.sin(az), np.cos(alt) * np.cos(az), np.sin(alt)], axis=1)
            radius = np.degrees(np.arcsin(SUN_RADIUS / sun.distance.to(u.km).value))
            unix = times.unix
            for slot in slots:
                satellite = np.array([GEO * math.cos(math.radians(slot)), GEO * math.sin(math.radians(slot)), 0.0])
                d = enu(lat, lon, satellite - site)
                angle = np.degrees(np.arccos(np.clip(sun_dir @ d, -1, 1)))
                margin = angle - (HALF_BEAM + radius)
                inside = margin < 0
                edges = np.flatnonzero(np.diff(inside.astype(int)))
                for i in range(0, len(edges) - 1, 2):
                    a, b = edges[i], edges[i + 1]
                    t0 = unix[a] + STEP * margin[a] / (margin[a] - margin[a + 1])
                    t1 = unix[b] + STEP * margin[b] / (margin[b] - margin[b + 1])
                    k = a + 1 + int(np.argmin(angle[a + 1:b + 1]))
                    # The square of a small angle runs as a parabola
                    # through its least value, the angle itself does not.
                    y0, y1, y2 = angle[k - 1] ** 2, angle[k] ** 2, angle[k + 1] ** 2
                    shift = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2)
                    peak = unix[k] + shift * STEP
                    least = math.sqrt(max(0.0, y1 - 0.25 * (y0 - y2) * shift))
                    print(f"{name},{lat},{lon},{slot},{t0:.1f},{peak:.1f},{t1:.1f},{least:.4f}")
                    sys.stdout.flush()


main()
