#!/usr/bin/python3
"""Writes geo_tracks.csv: geosynchronous element sets as two-line sets, each
with a site and a time, and the satellite's day from there worked out here
independently: python3-sgp4's own propagation (Debian: python3-sgp4; its
pure Python code) every minute of the 24 hours from the time (the last at 23:59), the look
angles as make_geo_look_angles.py works them out, the ranges of elevation
and azimuth (the azimuth's as the circle without its widest gap, from its
start clockwise to its end) and the largest angle between the line of sight
and the mean of its directions.

Run it with Debian's python3 (/usr/bin/python3), which sees the package.
"""
import csv
import math
import sys

from sgp4.api import Satrec

from make_geo_look_angles import checksum, gmst, look

TIME = (2025, 1, 2, 0, 0)  # 2025-01-02T00:00:00Z
JD_TIME = 2460677.5
EPOCH_BEFORE = 0.8  # days from the epoch to the time
SIDEREAL_MOTION = 1.00273791  # revolutions a day

# name, inclination, eccentricity, east longitude at the time, drift in
# degrees a day (east positive), site latitude and east longitude
CASES = [
    ('KEPT IN ITS BOX', 0.02, 0.0002, 156.0, 0.0, -33.87, 151.2),
    ('INCLINED 5', 5.0, 0.0003, -101.0, 0.0, 40.44, -79.99),
    ('ACROSS NORTH', 1.5, 0.002, 151.2, 0.0, -33.87, 151.2),
    ('INCLINED 9 LOW', 9.0, 0.0004, 40.0, -0.2, 62.0, 10.0),
]


def two_lines(number, inclination, eccentricity, node, perigee, anomaly, motion):
    epoch = JD_TIME - EPOCH_BEFORE - 2460676.5 + 1  # day of 2025 (Jan 1 is day 1)
    line1 = '1 %05dU 25001A   25%012.8f  .00000000  00000-0  00000-0 0  999' % (number, epoch)
    line2 = '2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d' % (
        number, inclination, node, round(eccentricity * 1e7), perigee, anomaly, motion, 1)
    return line1 + str(checksum(line1)), line2 + str(checksum(line2))


def sub_longitude(sat, minutes):
    error, r, _ = sat.sgp4_tsince(minutes)
    assert error == 0
    theta = gmst(sat.jdsatepoch + sat.jdsatepochF + minutes / 1440.0)
    return math.degrees(math.atan2(-math.sin(theta) * r[0] + math.cos(theta) * r[1],
                                   math.cos(theta) * r[0] + math.sin(theta) * r[1]))


def elements_at(number, inclination, eccentricity, longitude, drift):
    """A set whose satellite stands at the longitude at the time."""
    node, perigee = 80.0, 200.0
    motion = SIDEREAL_MOTION * (1 + drift / 360.0)
    anomaly = 0.0
    for _ in range(4):
        lines = two_lines(number, inclination, eccentricity, node, perigee, anomaly, motion)
        sat = Satrec.twoline2rv(*lines)
        off = longitude - sub_longitude(sat, EPOCH_BEFORE * 1440)
        anomaly = (anomaly + (off + 180) % 360 - 180) % 360
    return two_lines(number, inclination, eccentricity, node, perigee, anomaly, motion)


def day_track(sat, lat, lon):
    directions, elevations, azimuths = [], [], []
    for minute in range(0, 1440):
        minutes = EPOCH_BEFORE * 1440 + minute
        error, r, _ = sat.sgp4_tsince(minutes)
        assert error == 0
        theta = gmst(sat.jdsatepoch + sat.jdsatepochF + minutes / 1440.0)
        fixed = (math.cos(theta) * r[0] + math.sin(theta) * r[1],
                 -math.sin(theta) * r[0] + math.cos(theta) * r[1], r[2])
        elevation, azimuth = look(fixed, lat, lon, 0.0)
        e, a = math.radians(elevation), math.radians(azimuth)
        directions.append((math.cos(e) * math.sin(a), math.cos(e) * math.cos(a), math.sin(e)))
        elevations.append(elevation)
        azimuths.append(azimuth)
    azimuths.sort()
    gaps = [(azimuths[0] + 360 - azimuths[-1], 0)] + [
        (azimuths[i] - azimuths[i - 1], i) for i in range(1, len(azimuths))]
    start = max(gaps)[1]
    mean = [sum(d[k] for d in directions) for k in range(3)]
    norm = math.sqrt(sum(m * m for m in mean))
    excursion = max(math.degrees(math.acos(min(1.0, sum(d[k] * mean[k] for k in range(3)) / norm)))
                    for d in directions)
    return (min(elevations), max(elevations), azimuths[start], azimuths[start - 1], excursion)


def main():
    out = csv.writer(sys.stdout, lineterminator='\n')
    out.writerow(['name', 'line1', 'line2', 'time', 'latitude', 'longitude', 'elevation_min',
                  'elevation_max', 'azimuth_min', 'azimuth_max', 'excursion'])
    for k, (name, incl, ecc, longitude, drift, lat, lon) in enumerate(CASES):
        line1, line2 = elements_at(41000 + k, incl, ecc, longitude, drift)
        track = day_track(Satrec.twoline2rv(line1, line2), lat, lon)
        # The cases the tests lean on: a dot, loops of a few degrees, an arc
        # across north.
        if name == 'KEPT IN ITS BOX':
            assert track[4] < 0.1, track
        else:
            assert track[4] > 1, track
        assert (track[2] > track[3]) == (name == 'ACROSS NORTH'), track
        out.writerow([name, line1, line2, '2025-01-02T00:00:00Z', lat, lon] +
                     ['%.6f' % v for v in track])


if __name__ == '__main__':
    main()
