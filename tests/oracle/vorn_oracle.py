"""What vorn must show and print, worked out independently of the program: the
catalogue, the 32-bit stores of the site conversion and of the look-angle steps,
the numeric fields and the texts of the screen and of the printed report.

The golden-file scripts in tests/data and the end-to-end suite in tests/e2e
import this module, so each rule is written down once. Standard library only.

The look angles: every store is rounded to a 32-bit float (struct pack/unpack),
the expressions between stores run in Python's 64-bit floats, and the azimuth is
taken without a leading minus (a satellite west of a northern site stands south-west),
then put on the half of the compass that holds the sub-satellite point (0 to 360).
"""

import math
import struct
from decimal import Decimal, ROUND_HALF_UP


def f32(value):
    """Store: round a 64-bit value to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


# ---------------------------------------------------------------------------------------------
# The catalogue and the look-angle steps

CATALOGUE = [
    (69, "SPACENET 2"), (77, "SBS-4"), (81, "SATCOM (RCA) K2"), (85, "SATCOM (RCA) K1"),
    (87, "SPACENET 3"), (91, "GALAXY 7"), (93, "GSTAR 3"), (95, "SBS-3"), (97, "SBS-2"),
    (99, "SBS-6"), (101, "SPACENET 4"), (103, "GSTAR 1"), (105, "GSTAR 4"), (107.3, "ANIK E2"),
    (111.1, "ANIK E1"), (113.5, "MORELOS 1"), (114.9, "ANIK C3"), (116.8, "MORELOS 2"),
    (123, "SBS-5"), (125, "GSTAR 2"), (128, "ASC 1"),
]

PI = 3.141592653589793
HALF_PI = f32(1.5708)
RADIUS_RATIO = 6.616666666


def site(lat_deg, lat_min, lon_deg, lon_min, mv):
    """Latitude, longitude and variation as stored: minutes over 60 added to the degrees."""
    lon_min = f32(f32(lon_min) / 60)
    lon = f32(f32(lon_deg) + lon_min)
    lat_min = f32(f32(lat_min) / 60)
    lat = f32(f32(lat_deg) + lat_min)
    return lat, lon, f32(mv)


def look_angles(lat, lon, mv, s):
    """Elevation and azimuth (magnetic variation included) of the satellite at slot s."""
    x = f32(math.cos((s - lon) * PI / 180) * math.cos(lat * PI / 180))
    b = f32(-math.atan(x / math.sqrt(-x * x + 1)) + HALF_PI)
    n = f32(math.atan(math.sin(b) / (RADIUS_RATIO - math.cos(b))))
    n = f32(n * f32(180) / PI)
    b = f32(b * f32(180) / PI)
    el = f32(f32(90) - n - b)
    a = f32(math.atan(math.tan((s - lon) * PI / 180) / math.sin(lat * PI / 180)))
    # The term fixes the bearing up to a half turn; the sub-satellite point is south of the
    # site's east-west line when x and the latitude's sine share their sign, else north.
    south = (x < 0) == (math.sin(lat * PI / 180) < 0)
    a = f32(a * f32(180) / PI + (180 if south else 360 if a < 0 else 0))
    az = f32(a + mv)
    return el, az


# ---------------------------------------------------------------------------------------------
# Fields

def _round(magnitude, exponent):
    """Halves up, at the digit of 10**exponent."""
    return magnitude.quantize(Decimal(1).scaleb(exponent), rounding=ROUND_HALF_UP)


def number_field(value, n, m):
    """A value in a "###.##"-style field of n integer positions and m decimals: the exact
    stored value taken to 16 significant digits, then rounded to m decimals, halves up;
    "%" and the whole number when the integer part needs up to 4 positions more, "%" and
    an exponent form beyond that."""
    exact = Decimal(value)  # the exact value held by the float
    negative = exact < 0
    magnitude = abs(exact)
    if magnitude != 0:
        magnitude = _round(magnitude, magnitude.adjusted() - 15)
    rounded = _round(magnitude, -m)
    integer, _, decimals = f"{rounded:f}".partition(".")
    integer = integer.lstrip("0")
    sign = "-" if negative else ""
    need = len(integer) + negative
    if need <= n:
        if not integer and need < n:
            integer = "0"
        return (sign + integer + "." + decimals).rjust(n + 1 + m)
    if need <= n + 4:
        return "%" + sign + integer + "." + decimals
    digits = n - 1 + m
    short = _round(magnitude, magnitude.adjusted() - digits + 1)
    exponent = short.adjusted() - (n - 2)
    mantissa = f"{short.scaleb(-exponent):f}"
    return f"%{sign or ' '}{mantissa}E{'+' if exponent >= 0 else '-'}{abs(exponent):02d}"


def text_field(text, width):
    return text[:width].ljust(width)


# ---------------------------------------------------------------------------------------------
# Texts

TITLE = "Calculations for the Location of Geosynchronous KU Satellites over"
HEADING = "Calculations for the Location of Geosynchronous KU Satellite over"
LOCATION = "What is the location to be used for these calculations ? "
LAT_QUESTION = "What is the Latitude (Deg, Min)?"
LAT_PROMPT = "(note that Pittsburgh is 40,30)     "
LON_QUESTION = "What is the Longitude (Deg, Min)?"
LON_PROMPT = "(note that Pittsburgh is 79,55)     "
MV_PROMPT = "What is the Magnetic Variation (note that Pittsburgh is 6.5) "
PRINTOUT = "Would you like a printout ? "
COLUMNS = "Satellite...........Sat Loc....Elev....Azimuth.....Polarity"
PRINTED_COLUMNS = "Satellite...........Sat Loc....Elev....Azimuth"
NOTES = [
    "Anik C3 uses Vert Recv for the West and Horiz Recv for the East",
    "Spacenet satellites use only Horiz Recv (Vert Xmit)",
    "ASC satellites use only Horiz Recv (Vert Xmit)",
]
ANY_KEY = "Hit any key to return to system"

PITTSBURGH = ["Pittsburgh", "40,30", "79,55", "6.5", "n"]


def title_lines():
    return [" " * 6 + TITLE, " " * 32 + "North America", "", " " * 30 + "by Brindlewhistle", ""]


def dialogue_lines(answers):
    """The four site questions with the answers as the screen echoes them."""
    city, lat, lon, mv = answers
    return [LOCATION + city, "", LAT_QUESTION, LAT_PROMPT + lat, LON_QUESTION, LON_PROMPT + lon,
            MV_PROMPT + mv]


def heading_lines(city, lat, lon, columns):
    return [" " * 6 + HEADING, " " * 32 + "North America", " " * 30 + "by Brindlewhistle", "",
            " " * 9 + "for the city of   " + city,
            " " * 9 + "At a Latitude of  " + number_field(lat, 3, 2),
            " " * 9 + "At a Longitude of " + number_field(lon, 3, 2),
            columns, "-" * len(columns), ""]


def rows(lat, lon, mv):
    """The 21 table rows for a stored site, the same characters on screen and paper."""
    lines = []
    for slot, name in CATALOGUE:
        s = f32(slot)
        el, az = look_angles(lat, lon, mv, s)
        lines.append(text_field(name, 20) + number_field(s, 3, 1) + " " * 5
                     + number_field(el, 3, 2) + " " * 4 + number_field(az, 3, 2) + " " * 4)
    return lines


def table_rows(lat_deg, lat_min, lon_deg, lon_min, mv):
    """The 21 table rows for a site given as the dialogue's numbers."""
    return rows(*site(lat_deg, lat_min, lon_deg, lon_min, mv))


def screen_lines(city, stored, answers):
    """Every line a run writes on the console up to the printout question: title, dialogue
    (with `answers`, five of them, as echoed), heading and table."""
    lat, lon, mv = stored
    return (title_lines() + dialogue_lines(answers[:4]) + heading_lines(city, lat, lon, COLUMNS)
            + rows(lat, lon, mv) + [PRINTOUT + answers[4]])


def report_lines(city, lat, lon, mv):
    """The printed report, line by line; the last line is the form feed."""
    return (heading_lines(city, lat, lon, PRINTED_COLUMNS) + rows(lat, lon, mv) + NOTES
            + ["\f"])


def crlf(lines):
    """Lines as the program writes them, each ended by CR LF."""
    return "".join(line + "\r\n" for line in lines).encode("ascii")
