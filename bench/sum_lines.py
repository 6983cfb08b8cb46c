#!/usr/bin/env python3
"""Reads a hand-over file through the Python package and sums the coordinates of every line
segment: the Python side of bench/compare-python.py.

    sum_lines.py FILE [--way columns|records|one-by-one]

columns: the four coordinates as columns of one bulk copy (the fast way); records: iterating
over the segments as records (bulk copies, a record each); one-by-one: ``lines[i]`` for every i,
a call into the library each.
"""
import argparse
import sys

import jwwgaibu


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("file")
    parser.add_argument("--way", choices=["columns", "records", "one-by-one"],
                        default="columns")
    args = parser.parse_args()
    jg = jwwgaibu.TJGdata.open(args.file)
    lines = jg.Lines()
    if args.way == "columns":
        total = sum(sum(column) for column in lines.columns("x1", "y1", "x2", "y2"))
    elif args.way == "records":
        total = sum(e.x1 + e.y1 + e.x2 + e.y2 for e in lines)
    else:
        total = 0.0
        for i in range(len(lines)):
            e = lines[i]
            total += e.x1 + e.y1 + e.x2 + e.y2
    print(f"{len(lines)} segments, sum {total!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
