#!/usr/bin/env python3
"""Writes pittsburgh.prn, the printed report expected for the site the prompts
suggest (Pittsburgh; 40,30; 79,55; magnetic variation 6.5), from the rules in
tests/oracle/vorn_oracle.py.

Usage: make_pittsburgh_prn.py [OUTPUT]   (default: pittsburgh.prn beside it)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import vorn_oracle as oracle  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "pittsburgh.prn")
    lines = oracle.report_lines("Pittsburgh", *oracle.site(40, 30, 79, 55, 6.5))
    assert len(lines) == 35 and all(len(line) < 80 for line in lines)
    with open(output, "wb") as out:
        out.write(oracle.crlf(lines))


if __name__ == "__main__":
    main()
