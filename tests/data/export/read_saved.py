#!/usr/bin/env python3
"""Reads a saved file with an independent reader and prints its rows as JSON:
csv and tab files through Python's csv module (in the given encoding),
xls worksheets through xlrd."""
import csv
import json
import sys


def main():
    kind, encoding, path = sys.argv[1:4]
    if kind == "xls":
        import xlrd
        sheet = xlrd.open_workbook(path, encoding_override="cp1252").sheet_by_index(0)
        rows = [sheet.row_values(i) for i in range(sheet.nrows)]
    else:
        with open(path, encoding=encoding, newline="") as f:
            rows = list(csv.reader(f, delimiter="\t" if kind == "tab" else ","))
    json.dump(rows, sys.stdout)


main()
