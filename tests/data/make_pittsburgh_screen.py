#!/usr/bin/env python3
"""Writes pittsburgh.screen: what a redirected run for Pittsburgh sends to
standard output (title, questions without the typed answers, which are echoed
on the terminal only, the heading and the 21 rows), line by line from the
report layouts. The rows are the ones of pittsburgh.prn (made by
make_pittsburgh_prn.py), which are the same characters on screen and paper."""
import pathlib

here = pathlib.Path(__file__).parent
printed = (here / "pittsburgh.prn").read_bytes().split(b"\r\n")
rows = printed[10:31]
assert len(rows) == 21 and rows[0].startswith(b"SPACENET 2") and rows[-1].startswith(b"ASC 1")

lines = [
    " " * 6 + "Calculations for the Location of Geosynchronous KU Satellites over",
    " " * 32 + "North America",
    "",
    " " * 30 + "by Brindlewhistle",
    "",
    "What is the location to be used for these calculations ? ",
    "",
    "What is the Latitude (Deg, Min)?",
    "(note that Pittsburgh is 40,30)     ",
    "What is the Longitude (Deg, Min)?",
    "(note that Pittsburgh is 79,55)     ",
    "What is the Magnetic Variation (note that Pittsburgh is 6.5) ",
    " " * 6 + "Calculations for the Location of Geosynchronous KU Satellite over",
    " " * 32 + "North America",
    " " * 30 + "by Brindlewhistle",
    "",
    " " * 9 + "for the city of   Pittsburgh",
    " " * 9 + "At a Latitude of   40.50",
    " " * 9 + "At a Longitude of  79.92",
    "Satellite...........Sat Loc....Elev....Azimuth.....Polarity",
    "-" * 59,
    "",
]
out = b"".join(line.encode() + b"\r\n" for line in lines)
out += b"".join(row + b"\r\n" for row in rows)
out += b"Would you like a printout ? \r\n"
(here / "pittsburgh.screen").write_bytes(out)
