#!/usr/bin/env python3
"""Reads a saved spreadsheet, dBASE or XML file with an independent reader and
prints what it holds as JSON.

usage: read_formats.py KIND PATH
  sheet  SYLK, DIF, WKS or WK1 through gnumeric's ssconvert: the rows of cells,
         numbers as numbers (so that a double reads as its shortest form,
         not as the digits gnumeric prints)
  dbf3   dBASE III through dbfread: the fields (name, type, width, decimals)
         and the records
  dbf2   dBASE II through the small reader below: the header's row count and
         record length, the fields and the records (texts without their
         trailing blanks)
  xml    XML checked by xmllint, which also turns it into UTF-8 for
         ElementTree: the root's name and per row its name and the
         (name, text) of every value
"""
import csv
import json
import os
import re
import struct
import subprocess
import sys
import tempfile


def sheet(path):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "sheet.csv")
        subprocess.run(["ssconvert", path, out], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
    number = re.compile(r"-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$")
    return [[float(c) if number.match(c) else c for c in r] for r in rows]


def dbf3(path):
    import dbfread
    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")
    fields = [[f.name, f.type, f.length, f.decimal_count] for f in table.fields]
    rows = []
    for record in table:
        rows.append([v.isoformat() if hasattr(v, "isoformat") else v
                     for v in record.values()])
    return {"rows_in_header": len(table), "fields": fields, "records": rows}


def dbf2(path):
    """dBASE II: version byte 2, 16-bit row count, the date (month, day, year),
    16-bit record length, 32 descriptors of 16 bytes (name of 11 bytes, type,
    width, field address and decimals), the header's end at 520 and the
    records from byte 521, each a deletion flag and its fields."""
    data = open(path, "rb").read()
    if data[0] != 2:
        raise ValueError("not dBASE II")
    rows, = struct.unpack_from("<H", data, 1)
    month, day, _ = data[3], data[4], data[5]
    if not (1 <= month <= 12 and 1 <= day <= 31):
        raise ValueError("bad date")
    length, = struct.unpack_from("<H", data, 6)
    fields = []
    for i in range(32):
        d = data[8 + 16 * i: 24 + 16 * i]
        if d[0] == 0x0D:
            break
        fields.append([d[:11].split(b"\0")[0].decode("ascii"), chr(d[11]), d[12]])
    if sum(f[2] for f in fields) + 1 != length:
        raise ValueError("record length")
    records = []
    at = 521
    for _ in range(rows):
        record = data[at: at + length]
        if len(record) != length or record[0:1] != b" ":
            raise ValueError("short record")
        values, pos = [], 1
        for _, kind, width in fields:
            text = record[pos: pos + width].decode("cp1252")
            values.append(text.rstrip(" ") if kind == "C" else text.strip(" "))
            pos += width
        records.append(values)
        at += length
    if data[at:] != b"\x1a":
        raise ValueError("file end")
    return {"rows_in_header": rows, "record_length": length, "fields": fields,
            "records": records}


def xml(path):
    import xml.etree.ElementTree as ET
    text = subprocess.run(["xmllint", "--encode", "UTF-8", path], check=True,
                          stdout=subprocess.PIPE).stdout
    root = ET.fromstring(text)
    return [root.tag, [[row.tag, [[v.tag, v.text or ""] for v in row]] for row in root]]


def main():
    kind, path = sys.argv[1:3]
    json.dump({"sheet": sheet, "dbf3": dbf3, "dbf2": dbf2, "xml": xml}[kind](path),
              sys.stdout, ensure_ascii=False)


main()
