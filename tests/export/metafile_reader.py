#!/usr/bin/env python3
"""An independent reader of the metafiles that saveas writes, from their
record formats: an enhanced metafile (ENHMETAHEADER, records of 4-byte
multiples up to EMR_EOF) or a placeable Windows metafile (the 22-byte header
with its checksum, the nine-word header, records up to META_EOF).

Usage: metafile_reader.py FILE emf|wmf   prints a summary as key=value lines;
exits 1, with the reason, when the file breaks its format."""
import struct
import sys

EMR_HEADER, EMR_EOF, EMR_EXTTEXTOUTW = 1, 14, 84
META_EOF, META_EXTTEXTOUT = 0x0000, 0x0A32
PLACEABLE_KEY = 0x9AC6CDD7
SIGNATURE = 0x464D4520


class Broken(Exception):
    pass


def read_emf(data):
    if len(data) < 88:
        raise Broken("shorter than an enhanced-metafile header")
    kind, size = struct.unpack_from("<II", data, 0)
    bounds = struct.unpack_from("<4i", data, 8)
    frame = struct.unpack_from("<4i", data, 24)
    signature, version, total, records, handles = struct.unpack_from("<IIIIH", data, 40)
    chars, offset = struct.unpack_from("<II", data, 60)
    if kind != EMR_HEADER or signature != SIGNATURE:
        raise Broken("no EMR_HEADER with the signature")
    if total != len(data):
        raise Broken(f"nBytes {total} but the file has {len(data)}")
    description = data[offset:offset + 2 * chars].decode("utf-16-le")
    pos, count, texts, last = 0, 0, [], None
    while pos < len(data):
        if pos + 8 > len(data):
            raise Broken(f"record at {pos} cut short")
        rtype, rsize = struct.unpack_from("<II", data, pos)
        if rsize < 8 or rsize % 4 or pos + rsize > len(data):
            raise Broken(f"record at {pos} of size {rsize}")
        if rtype == EMR_EXTTEXTOUTW:
            n, off = struct.unpack_from("<II", data, pos + 44)
            texts.append(data[pos + off:pos + off + 2 * n].decode("utf-16-le"))
        last = rtype
        count += 1
        pos += rsize
    if last != EMR_EOF:
        raise Broken("the last record is no EMR_EOF")
    if count != records:
        raise Broken(f"nRecords {records} but {count} records")
    return {"bounds": bounds, "frame": frame, "description": description, "records": count,
            "handles": handles, "texts": texts}


def read_wmf(data):
    if len(data) < 22 + 18:
        raise Broken("shorter than the placeable and metafile headers")
    words = struct.unpack_from("<11H", data, 0)
    key = words[0] | words[1] << 16
    if key != PLACEABLE_KEY:
        raise Broken("no placeable key")
    check = 0
    for w in words[:10]:
        check ^= w
    if check != words[10]:
        raise Broken(f"checksum {words[10]:#x}, the words give {check:#x}")
    right, bottom, inch = struct.unpack_from("<hhH", data, 10)
    body = data[22:]
    kind, header_words, version, size_words, objects, largest, params = struct.unpack_from(
        "<HHHIHIH", body, 0)
    if kind not in (1, 2) or header_words != 9:
        raise Broken("no Windows metafile header")
    if size_words * 2 != len(body):
        raise Broken(f"size {size_words} words but {len(body)} bytes")
    pos, count, texts, last, biggest = 18, 0, [], None, 0
    while pos < len(body):
        if pos + 6 > len(body):
            raise Broken(f"record at {pos} cut short")
        rsize, function = struct.unpack_from("<IH", body, pos)
        if rsize < 3 or pos + 2 * rsize > len(body):
            raise Broken(f"record at {pos} of {rsize} words")
        if function == META_EXTTEXTOUT:
            n, options = struct.unpack_from("<hH", body, pos + 10)
            at = pos + 14 + (8 if options & 6 else 0)
            texts.append(body[at:at + n].decode("cp1252"))
        biggest = max(biggest, rsize)
        last = function
        count += 1
        pos += 2 * rsize
    if last != META_EOF:
        raise Broken("the last record is no META_EOF")
    if biggest != largest:
        raise Broken(f"largest record {largest} words, the records give {biggest}")
    return {"box": (right, bottom), "inch": inch, "records": count, "objects": objects,
            "texts": texts}


def main(argv):
    if len(argv) != 3 or argv[2] not in ("emf", "wmf"):
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    data = open(argv[1], "rb").read()
    try:
        summary = (read_emf if argv[2] == "emf" else read_wmf)(data)
    except (Broken, struct.error, UnicodeDecodeError) as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    for k, v in summary.items():
        print(f"{k}={v!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
