#!/usr/bin/env python3
"""`reportflow saveas --type emf|wmf` read back by the independent reader of
metafile_reader.py: the headers, every record inside the file, the closing
record, and the rows' texts; a save that cannot write leaves no file.  A
grouped report's picture holds every group trailer's total below its rows.

Usage: metafile_saveas_test.py REPORTFLOW REPORT.rfs GROUPED.rfs"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import metafile_reader  # noqa: E402

DESCRIPTION = "VeltraxSuite Reportflow Enhanced Metafile\0\0"
ROW_TEXTS = ["Ada Byron", "Grace Hopper", "Edsger Dijkstra", "455.00", "2024-03-07"]
# The grouped report's texts in drawing order: each region's rows, then its
# trailer's total; the grand total last.
GROUPED_TEXTS = ["North", "120.50", "310.00", "430.50", "South", "80.25", "455.00", "535.25",
                 "West", "99.90", "99.90", "1,065.65"]


def saveas(program, report, out, kind):
    return subprocess.run([program, "saveas", report, "-o", out, "--type", kind],
                          capture_output=True, text=True)


def in_order(texts, wanted):
    """True when the wanted texts appear in texts in that order."""
    rest = iter(texts)
    return all(any(t == w for t in rest) for w in wanted)


def main(argv):
    program, report, grouped = argv[1], argv[2], argv[3]
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        emf, wmf = os.path.join(tmp, "orders.emf"), os.path.join(tmp, "orders.wmf")
        for out, kind in ((emf, "emf"), (wmf, "wmf")):
            run = saveas(program, report, out, kind)
            check(run.returncode == 0 and "4 rows" in run.stdout, f"{kind}: {run.stdout}{run.stderr}")
        e = metafile_reader.read_emf(open(emf, "rb").read())
        check(e["description"] == DESCRIPTION, f"description {e['description']!r}")
        left, top, right, bottom = e["bounds"]
        # The report is 430 pixels wide, the picture 8 more; a 24-pixel
        # header, one pixel, and four rows of 20.
        check((left, top, right, bottom) == (0, 0, 437, 104), f"bounds {e['bounds']}")
        check(all(t in e["texts"] for t in ROW_TEXTS), f"texts {e['texts']}")
        w = metafile_reader.read_wmf(open(wmf, "rb").read())
        frame = e["frame"]
        check(w["box"] == (frame[2] - frame[0], frame[3] - frame[1]), f"box {w['box']} frame {frame}")
        check(w["inch"] == 1000, f"units per inch {w['inch']}")
        check(all(t in w["texts"] for t in ROW_TEXTS), f"texts {w['texts']}")
        # The reader refuses a file cut short, or with a broken checksum.
        data = open(wmf, "rb").read()
        for broken in (data[:-2], data[:20] + bytes([data[20] ^ 1]) + data[21:]):
            try:
                metafile_reader.read_wmf(broken)
                failures.append("a broken Windows metafile was read")
            except metafile_reader.Broken:
                pass
        # The group trailers' totals, every group's and not only the last's.
        for kind in ("emf", "wmf"):
            out = os.path.join(tmp, "grouped." + kind)
            run = saveas(program, grouped, out, kind)
            check(run.returncode == 0 and "5 rows" in run.stdout, f"grouped {kind}: {run.stdout}")
            read = metafile_reader.read_emf if kind == "emf" else metafile_reader.read_wmf
            texts = read(open(out, "rb").read())["texts"] if run.returncode == 0 else []
            check(in_order(texts, GROUPED_TEXTS), f"grouped {kind} texts {texts}")
        # A place that cannot be written: the save fails and leaves nothing.
        missing = os.path.join(tmp, "no-such-dir", "x.emf")
        run = saveas(program, report, missing, "emf")
        check(run.returncode != 0 and not os.path.exists(missing), f"unwritable: {run.stdout}")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
