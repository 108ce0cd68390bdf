#!/usr/bin/env python3
"""Writes pittsburgh.screen: what a redirected run for Pittsburgh sends to
standard output (title, questions without the typed answers, which are echoed
on the terminal only, the heading and the 21 rows), from the rules in
tests/oracle/vorn_oracle.py.

Usage: make_pittsburgh_screen.py [OUTPUT]   (default: pittsburgh.screen beside it)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import vorn_oracle as oracle  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "pittsburgh.screen")
    lines = oracle.screen_lines("Pittsburgh", oracle.site(40, 30, 79, 55, 6.5), [""] * 5)
    with open(output, "wb") as out:
        out.write(oracle.crlf(lines))


if __name__ == "__main__":
    main()
