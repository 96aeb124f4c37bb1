#!/usr/bin/env python3
"""Write the metafile fixtures of tests/data/pictures, record by record.

shapes.wmf: a placeable Windows metafile (bounding box 0, 0, 1440, 720 at
1440 units per inch: one inch by half an inch) whose window is the bounding
box: a blue rectangle over the left half, a red ellipse in the right half
with a black pen, and an escape record, which no player draws.
shapes.emf: an enhanced metafile of 100 by 50 pixels on a 96-dpi reference
device with the same picture and a comment record.

    scripts/make_metafile_fixtures.py [DIR]
"""
import pathlib
import struct
import sys


def wmf_record(function, *params, data=b""):
    body = struct.pack("<%dh" % len(params), *params) + data
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colorref(r, g, b):
    return r | (g << 8) | (b << 16)


def words(value):
    """A 32-bit value as two signed 16-bit parameters, low word first."""
    low, high = value & 0xFFFF, (value >> 16) & 0xFFFF
    return [low - 0x10000 if low >= 0x8000 else low, high - 0x10000 if high >= 0x8000 else high]


def wmf():
    records = [
        wmf_record(0x020B, 0, 0),           # SetWindowOrg (y, x)
        wmf_record(0x020C, 720, 1440),      # SetWindowExt (y, x)
        wmf_record(0x02FC, 0, *words(colorref(0, 0, 255)), 0),   # CreateBrushIndirect: solid blue
        wmf_record(0x012D, 0),              # SelectObject 0
        wmf_record(0x02FA, 5, 0, 0, *words(0)),   # CreatePenIndirect: no pen
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 720, 720, 0, 0),  # Rectangle (bottom, right, top, left)
        wmf_record(0x02FC, 0, *words(colorref(255, 0, 0)), 0),   # red brush into slot 2
        wmf_record(0x012D, 2),
        wmf_record(0x0418, 660, 1380, 60, 780),  # Ellipse
        wmf_record(0x0626, 15, 0),          # Escape: not drawn
        wmf_record(0x0000),                 # end
    ]
    body = b"".join(records)
    largest = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 3, largest, 0)
    left, top, right, bottom, inch = 0, 0, 1440, 720, 1440
    fields = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", fields):
        checksum ^= w
    return fields + struct.pack("<H", checksum) + header + body


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf():
    records = [
        emf_record(39, struct.pack("<IIII", 1, 0, colorref(0, 0, 255), 0)),   # CreateBrushIndirect 1
        emf_record(37, struct.pack("<I", 1)),                                    # SelectObject 1
        emf_record(37, struct.pack("<I", 0x80000008)),                           # SelectObject NULL_PEN
        emf_record(43, struct.pack("<iiii", 0, 0, 50, 50)),                      # Rectangle
        emf_record(39, struct.pack("<IIII", 2, 0, colorref(255, 0, 0), 0)),   # CreateBrushIndirect 2
        emf_record(37, struct.pack("<I", 2)),
        emf_record(42, struct.pack("<iiii", 54, 4, 96, 46)),                     # Ellipse
        emf_record(70, struct.pack("<I", 4) + b"note"),                          # GdiComment: not drawn
        emf_record(14, struct.pack("<III", 0, 16, 20)),                          # EOF
    ]
    body = b"".join(records)
    # Reference device: 960 by 960 pixels on 254 by 254 mm (96 dpi).
    bounds = (0, 0, 99, 49)
    frame = (0, 0, 2646, 1323)  # .01 mm
    header_size = 108
    total = header_size + len(body)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, header_size, *bounds, *frame, 0x464D4520,
                         0x10000, total, len(records) + 1, 3, 0, 0, 0, 0, 960, 960, 254, 254)
    header += struct.pack("<III", 0, 0, 0)  # pixel format, OpenGL
    header += b"\0" * (header_size - len(header))
    return header + body


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).parent.parent / "tests/data/pictures")
    out.mkdir(parents=True, exist_ok=True)
    (out / "shapes.wmf").write_bytes(wmf())
    (out / "shapes.emf").write_bytes(emf())


if __name__ == "__main__":
    main()
