#!/usr/bin/env python3
"""Writes a CSV and a tab-separated file with Python's csv module (UTF-8
with a byte-order mark), then prints the rows as csv.reader reads them back:
each field followed by U+001F, each row by U+001E.

Usage: write_csv.py OUT.csv OUT.txt
"""
import csv
import sys

ROWS = [
    ["plain", "with, comma", 'with "quotes"', "  spaced  "],
    ["line\nend", "crlf\r\nend", "tab\tinside", ""],
    ["\u00e9t\u00e9 \u20ac", '"', ",", "last"],
    ["", "", "only third", ""],
    ["'single'", "a;b", "x\"y\"z", "\u4e2d\u6587"],
]


def write(path, dialect):
    with open(path, "w", newline="", encoding="utf-8-sig") as f:
        csv.writer(f, dialect=dialect).writerows(ROWS)


def read(path, dialect):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f, dialect=dialect))


def main():
    write(sys.argv[1], "excel")
    write(sys.argv[2], "excel-tab")
    out = []
    for path, dialect in ((sys.argv[1], "excel"), (sys.argv[2], "excel-tab")):
        for row in read(path, dialect):
            out.append("".join(field + "\x1f" for field in row) + "\x1e")
    sys.stdout.buffer.write("".join(out).encode("utf-8"))


if __name__ == "__main__":
    main()
