#!/usr/bin/env python3
"""Writes a dBASE III file by hand from the format, then prints its records
as python3-dbfread reads them, one line each, the fields joined by "|" (a
missing value as "-", a date as month/day/year).

Usage: write_dbf.py VERSION OUT.dbf     (VERSION 3 or 131)
"""
import datetime
import struct
import sys

from dbfread import DBF

FIELDS = [("NAME", "C", 20, 0), ("AMOUNT", "N", 10, 2), ("PAID", "L", 1, 0), ("DAY", "D", 8, 0)]
# (deletion mark, field texts); the second record is deleted.
RECORDS = [
    (b" ", ["Ann", "12.50", "T", "20041231"]),
    (b"*", ["Gone", "1.00", "F", "20000101"]),
    (b" ", ["Bj\u00f6rn & Co", "-3.25", "F", "19991105"]),
    (b" ", ["", "", "F", "        "]),
]


def field_bytes(kind, length, text):
    data = text.encode("cp1252")
    return data.rjust(length) if kind == "N" else data.ljust(length)


def write(version, path):
    record_length = 1 + sum(f[2] for f in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    out = bytearray()
    # version, date (YY MM DD), record count, header length, record length;
    # byte 29 is the language driver (0x03: Windows ANSI).
    out += struct.pack("<BBBBIHH", version, 104, 12, 31, len(RECORDS), header_length,
                       record_length)
    out += bytes(17) + b"\x03" + bytes(2)
    for name, kind, length, decimals in FIELDS:
        out += name.encode("ascii").ljust(11, b"\0") + kind.encode("ascii") + bytes(4)
        out += struct.pack("<BB", length, decimals) + bytes(14)
    out += b"\r"
    for mark, texts in RECORDS:
        out += mark
        for (name, kind, length, decimals), text in zip(FIELDS, texts):
            out += field_bytes(kind, length, text)
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def shown(value, field):
    if value is None or value == "":
        return "-"
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, datetime.date):
        return f"{value.month}/{value.day}/{value.year}"
    if field.type == "N":
        return f"{value:.{field.decimal_count}f}"
    return str(value)


def main():
    version, path = int(sys.argv[1]), sys.argv[2]
    write(version, path)
    table = DBF(path, encoding="cp1252")
    for record in table:
        print("|".join(shown(record[f.name], f) for f in table.fields))


if __name__ == "__main__":
    main()
