#!/usr/bin/env python3
"""Writes sun_compass.csv: for a table of sites, slots and days, the first
moment of the site's local day (from local mean midnight, by its longitude,
for 24 hours) when the sun, above the horizon, stands at the satellite's
true azimuth, worked out independently of the program with astropy (no
refraction) and the satellite's azimuth from plain vector geometry on
WGS-84. A day when the sun never does is written with empty fields.

Run with Debian's python3 and python3-astropy:
    /usr/bin/python3 tests/data/make_sun_compass.py > tests/data/sun_compass.csv
"""
import math
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, get_sun
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"
warnings.simplefilter("ignore")

A, F = 6378.137, 1 / 298.257223563
GEO = 42164.0
CASES = [("Pittsburgh", 40.5, -79.9167, [-69.0, -101.0, -128.0]),
         ("Sydney", -33.87, 151.21, [156.0, 160.0]),
         ("Quito", -0.18, -78.47, [-61.0, -95.0]),
         ("Reykjavik", 64.15, -21.94, [-30.0, 5.0]),
         ("Singapore", 1.35, 103.82, [105.5, 78.5])]
DAYS = ["2027-01-15", "2027-03-20", "2027-06-21", "2027-10-02"]
STEP = 20.0


def ecef(lat, lon):
    lat, lon = math.radians(lat), math.radians(lon)
    e2 = F * (2 - F)
    n = A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return np.array([n * math.cos(lat) * math.cos(lon), n * math.cos(lat) * math.sin(lon),
                     n * (1 - e2) * math.sin(lat)])


def azimuth(lat, lon, v):
    lat, lon = math.radians(lat), math.radians(lon)
    e = -math.sin(lon) * v[0] + math.cos(lon) * v[1]
    n = (-math.sin(lat) * math.cos(lon) * v[0] - math.sin(lat) * math.sin(lon) * v[1]
         + math.cos(lat) * v[2])
    return math.degrees(math.atan2(e, n)) % 360.0


print("site,latitude,longitude,satellite,day,time,sun_elevation")
for name, lat, lon, slots in CASES:
    place = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, 0 * u.m)
    for day in DAYS:
        midnight = Time(day + "T00:00:00", scale="utc") - (lon / 15.0) * u.hour
        count = int(86400 / STEP)
        times = midnight + np.arange(count + 1) * STEP * u.s
        sun = get_sun(times).transform_to(AltAz(obstime=times, location=place, pressure=0 * u.hPa))
        az, alt, unix = sun.az.deg, sun.alt.deg, times.unix
        for slot in slots:
            target = azimuth(lat, lon, np.array([GEO * math.cos(math.radians(slot)),
                                                 GEO * math.sin(math.radians(slot)), 0.0]) - ecef(lat, lon))
            past = (az - target + 180.0) % 360.0 - 180.0
            found = ""
            for i in range(count):
                a, b = past[i], past[i + 1]
                if (a <= 0) != (b <= 0) and abs(b - a) < 90:
                    t = unix[i] + STEP * a / (a - b)
                    elevation = alt[i] + (alt[i + 1] - alt[i]) * (t - unix[i]) / STEP
                    if elevation > 0:
                        found = f"{t:.1f},{elevation:.3f}"
                        break
            print(f"{name},{lat},{lon},{slot},{day},{found or ','}")
