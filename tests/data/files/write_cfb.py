#!/usr/bin/python3
"""Writes a compound file (version 3, 512-byte sectors) from a directory
tree, without any compound-file library: every sub-directory becomes a
storage and every file a stream; streams under 4096 bytes go to the mini
stream.  Usage: write_cfb.py DIRECTORY OUT"""
import os
import struct
import sys

SECTOR = 512
MINI = 64
CUTOFF = 4096
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF


class Entry:
    def __init__(self, name, kind, data=b""):
        self.name, self.kind, self.data = name, kind, data
        self.children = []
        self.start, self.size = END, len(data)
        self.left = self.right = self.child = NOSTREAM


def read_tree(path, entry):
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        if os.path.isdir(full):
            child = Entry(name, 1)
            read_tree(full, child)
        else:
            with open(full, "rb") as f:
                child = Entry(name, 2, f.read())
        entry.children.append(child)


def flatten(entry, entries):
    entry.id = len(entries)
    entries.append(entry)
    # Siblings in the order the format compares names: length, then upper case.
    kids = sorted(entry.children, key=lambda e: (len(e.name), e.name.upper()))
    for kid in kids:
        flatten(kid, entries)
    # All black, each sibling the right one of the one before: a valid tree.
    if kids:
        entry.child = kids[0].id
        for a, b in zip(kids, kids[1:]):
            a.right = b.id


def chain(fat, first, count):
    for i in range(count):
        fat[first + i] = first + i + 1 if i + 1 < count else END


def main():
    root = Entry("Root Entry", 5)
    read_tree(sys.argv[1], root)
    entries = []
    flatten(root, entries)
    streams = [e for e in entries if e.kind == 2]

    mini, minifat = bytearray(), []
    for e in streams:
        if 0 < e.size < CUTOFF:
            e.start = len(mini) // MINI
            n = (e.size + MINI - 1) // MINI
            for i in range(n):
                minifat.append(e.start + i + 1 if i + 1 < n else END)
            mini += e.data + b"\0" * (n * MINI - e.size)
        elif e.size == 0:
            e.start = END

    sectors = []  # payloads, each SECTOR bytes
    fat = {}

    def place(data):
        n = (len(data) + SECTOR - 1) // SECTOR
        first = len(sectors)
        for i in range(n):
            sectors.append(data[i * SECTOR:(i + 1) * SECTOR].ljust(SECTOR, b"\0"))
        chain(fat, first, n)
        return first if n else END

    for e in streams:
        if e.size >= CUTOFF:
            e.start = place(e.data)
    root.start, root.size = place(bytes(mini)), len(mini)
    minifat_bytes = b"".join(struct.pack("<I", v) for v in minifat)
    minifat_first = place(minifat_bytes) if minifat else END
    minifat_count = (len(minifat_bytes) + SECTOR - 1) // SECTOR

    directory = bytearray()
    for e in entries:
        name = e.name.encode("utf-16-le")
        record = name.ljust(64, b"\0") + struct.pack(
            "<HBBIII16sIQQIQ", len(name) + 2, e.kind, 1, e.left, e.right, e.child,
            b"\0" * 16, 0, 0, 0, e.start if e.kind != 1 else 0, e.size if e.kind != 1 else 0)
        directory += record
    directory += b"\0" * ((-len(directory)) % SECTOR)
    # Unused directory slots are empty entries.
    directory_first = place(bytes(directory))

    # The FAT covers every sector, its own included.
    fat_count = 1
    while (len(sectors) + fat_count) > fat_count * (SECTOR // 4):
        fat_count += 1
    fat_first = len(sectors)
    for i in range(fat_count):
        fat[fat_first + i] = FATSECT
    total = fat_first + fat_count
    table = [fat.get(i, FREE) for i in range(fat_count * SECTOR // 4)]
    fat_bytes = b"".join(struct.pack("<I", v) for v in table)
    for i in range(fat_count):
        sectors.append(fat_bytes[i * SECTOR:(i + 1) * SECTOR])
    assert total <= 109 * (SECTOR // 4), "too large for a header-only DIFAT"

    difat = [fat_first + i for i in range(fat_count)] + [FREE] * (109 - fat_count)
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 +
              struct.pack("<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, b"\0" * 6, 0, fat_count,
                          directory_first, 0, CUTOFF, minifat_first, minifat_count, END, 0) +
              b"".join(struct.pack("<I", v) for v in difat))
    assert len(header) == SECTOR
    with open(sys.argv[2], "wb") as out:
        out.write(header)
        out.write(b"".join(sectors))


main()
