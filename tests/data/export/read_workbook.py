#!/usr/bin/env python3
"""Reads a saved workbook or SQL script with an independent reader and prints
what it holds as JSON.

  xls PATH         every cell of the first sheet through xlrd, as [type, value]
                   rows: "t" text, "n" number, "d" date (ISO text), "" empty;
                   then the workbook's format, the compound file's streams
                   (olefile), the SST entry count and the longest record
  ssconvert PATH   the first sheet as CSV through gnumeric's ssconvert
  sql ENCODING PATH  the script run by the sqlite3 shell in a new database,
                   then every table's rows with the SQL type of each value
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, encoding_override="cp1252")
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                row.append(["t", cell.value])
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(["n", cell.value])
            elif cell.ctype == xlrd.XL_CELL_DATE:
                when = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                row.append(["d", when.isoformat(sep=" ")])
            else:
                row.append([""])
        rows.append(row)
    return {"biff": book.biff_version, "sheet": sheet.name, "rows": rows,
            **read_compound(path)}


def read_compound(path):
    """The compound file's streams (olefile), its longest BIFF record and the
    unique count of its shared string table (0 without one)."""
    import olefile
    if not olefile.isOleFile(path):
        return {}
    with olefile.OleFileIO(path) as ole:
        streams = sorted("/".join(entry) for entry in ole.listdir())
        data = ole.openstream(streams[0]).read()
    largest, at, strings = 0, 0, 0
    while at + 4 <= len(data):
        number = data[at] | (data[at + 1] << 8)
        length = data[at + 2] | (data[at + 3] << 8)
        if number == 0x00FC and length >= 8:
            strings = int.from_bytes(data[at + 8:at + 12], "little")
        largest = max(largest, length + 4)
        at += 4 + length
    return {"streams": streams, "strings": strings, "largest": largest,
            "whole": at == len(data)}


def read_ssconvert(path):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "sheet.csv")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out],
                       check=True, capture_output=True)
        with open(out, encoding="utf-8", newline="") as f:
            return list(csv.reader(f))


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def read_sql(encoding, path):
    with open(path, encoding=encoding) as f:
        script = f.read()
    with tempfile.TemporaryDirectory() as d:
        db = os.path.join(d, "rows.db")
        subprocess.run(["sqlite3", "-bail", db], input=script.encode("utf-8"), check=True,
                       capture_output=True)
        tables = subprocess.run(
            ["sqlite3", db, "SELECT name FROM sqlite_master WHERE type = 'table'"],
            check=True, capture_output=True).stdout.decode("utf-8").splitlines()
        result = {}
        for table in tables:
            columns = subprocess.run(
                ["sqlite3", "-json", db, "SELECT name, type FROM pragma_table_info('%s')" % table.replace("'", "''")],
                check=True, capture_output=True).stdout.decode("utf-8")
            columns = json.loads(columns or "[]")
            select = ", ".join("%s, typeof(%s)" % (quoted(c["name"]), quoted(c["name"]))
                               for c in columns)
            rows = subprocess.run(["sqlite3", "-json", db, "SELECT %s FROM %s" % (select, quoted(table))],
                                  check=True, capture_output=True).stdout.decode("utf-8")
            rows = json.loads(rows or "[]")
            result[table] = {
                "columns": [[c["name"], c["type"]] for c in columns],
                "rows": [[[row[c["name"]], row["typeof(%s)" % quoted(c["name"])]] for c in columns]
                         for row in rows],
            }
        return result


def main():
    kind = sys.argv[1]
    if kind == "xls":
        result = read_xls(sys.argv[2])
    elif kind == "ssconvert":
        result = read_ssconvert(sys.argv[2])
    else:
        result = read_sql(sys.argv[2], sys.argv[3])
    json.dump(result, sys.stdout, ensure_ascii=True)


main()
