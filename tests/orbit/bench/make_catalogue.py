#!/usr/bin/env python3
"""Writes a made-up catalogue of element sets, the size of a whole public
one, for the benchmarks: 30,000 sets (600 geosynchronous among low, medium,
Molniya and transfer orbits), as two-line sets with names and as OMM in XML,
JSON and CSV. Usage: make_catalogue.py FOLDER [COUNT]. Standard library only.
"""
import json
import math
import os
import random
import sys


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


def orbit(rng, k, count):
    if k < count // 50:  # 2%: geosynchronous
        return rng.uniform(0.995, 1.008), rng.uniform(0, 0.004), rng.uniform(0, 15)
    kind = rng.random()
    if kind < 0.8:
        return rng.uniform(11, 16.4), rng.uniform(0, 0.05), rng.uniform(0, 110)
    if kind < 0.9:
        return rng.uniform(1.9, 2.1), rng.uniform(0, 0.02), rng.uniform(50, 65)
    if kind < 0.95:
        return rng.uniform(2.0, 2.01), rng.uniform(0.65, 0.74), rng.uniform(62, 65)
    return rng.uniform(2.1, 2.3), rng.uniform(0.70, 0.74), rng.uniform(0, 30)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 30000
    rng = random.Random(30000)
    records = []
    tle = []
    for k in range(count):
        number = 10000 + k
        n, e, i = orbit(rng, k, count)
        day = rng.uniform(1, 30)
        ndot = rng.uniform(-1e-5, 1e-5)
        bstar = rng.uniform(-1e-4, 5e-4)
        raan, argp, m = (rng.uniform(0, 360) for _ in range(3))
        name = 'OBJECT %05d' % number
        line1 = '1 %05dU 20001A   26%012.8f %s%s  00000-0 %s 0  999' % (
            number, day, '-' if ndot < 0 else ' ', ('%.8f' % abs(ndot))[1:], exponent_field(bstar))
        line2 = '2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d' % (
            number, i, raan, round(e * 1e7), argp, m, n, 1234)
        line1 += str(checksum(line1))
        line2 += str(checksum(line2))
        tle += [name, line1, line2]
        whole = math.floor(day)
        seconds = (day - whole) * 86400
        epoch = '2026-01-%02dT%02d:%02d:%09.6f' % (whole, seconds // 3600, seconds // 60 % 60,
                                                   seconds % 60)
        records.append({
            'OBJECT_NAME': name, 'OBJECT_ID': '2020-001A', 'EPOCH': epoch,
            'MEAN_MOTION': float('%.8f' % n), 'ECCENTRICITY': round(e, 7),
            'INCLINATION': float('%.4f' % i), 'RA_OF_ASC_NODE': float('%.4f' % raan),
            'ARG_OF_PERICENTER': float('%.4f' % argp), 'MEAN_ANOMALY': float('%.4f' % m),
            'EPHEMERIS_TYPE': 0, 'CLASSIFICATION_TYPE': 'U', 'NORAD_CAT_ID': number,
            'ELEMENT_SET_NO': 999, 'REV_AT_EPOCH': 1234, 'BSTAR': bstar,
            'MEAN_MOTION_DOT': float('%.8f' % ndot), 'MEAN_MOTION_DDOT': 0})
    with open(os.path.join(folder, 'catalogue.tle'), 'w') as out:
        out.write('\n'.join(tle) + '\n')
    with open(os.path.join(folder, 'catalogue.json'), 'w') as out:
        json.dump(records, out, indent=0)
    keys = list(records[0])
    with open(os.path.join(folder, 'catalogue.csv'), 'w') as out:
        out.write(','.join(keys) + '\n')
        for r in records:
            out.write(','.join(str(r[key]) for key in keys) + '\n')
    meta = ('OBJECT_NAME', 'OBJECT_ID')
    elements = ('EPOCH', 'MEAN_MOTION', 'ECCENTRICITY', 'INCLINATION', 'RA_OF_ASC_NODE',
                'ARG_OF_PERICENTER', 'MEAN_ANOMALY')
    with open(os.path.join(folder, 'catalogue.xml'), 'w') as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<ndm>\n')
        for r in records:
            tle_keys = [k for k in keys if k not in meta and k not in elements]
            out.write('<omm id="CCSDS_OMM_VERS" version="2.0"><header><CREATION_DATE/>'
                      '<ORIGINATOR/></header><body><segment><metadata>%s</metadata><data>'
                      '<meanElements>%s</meanElements><tleParameters>%s</tleParameters></data>'
                      '</segment></body></omm>\n' % (
                          ''.join('<%s>%s</%s>' % (k, r[k], k) for k in meta),
                          ''.join('<%s>%s</%s>' % (k, r[k], k) for k in elements),
                          ''.join('<%s>%s</%s>' % (k, r[k], k) for k in tle_keys)))
        out.write('</ndm>\n')


if __name__ == '__main__':
    main()
