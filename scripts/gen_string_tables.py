#!/usr/bin/env python3
"""Compile the text string tables into a C++ source.

Each folder under the strings directory is one module; each of its .txt files
holds lines "number<whitespace>text".  Blank lines and lines starting with "#"
are skipped.  The text takes the escapes \\n \\r \\t \\\\ and \\uXXXX.
"""
import pathlib
import re
import sys

LINE = re.compile(r"^(\d+)\s(.*)$")


def unescape(text, where):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(text):
            sys.exit(f"{where}: dangling backslash")
        e = text[i + 1]
        if e in "nrt\\\"":
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}[e])
            i += 2
        elif e == "u" and re.fullmatch(r"[0-9A-Fa-f]{4}", text[i + 2:i + 6]):
            out.append(chr(int(text[i + 2:i + 6], 16)))
            i += 6
        else:
            sys.exit(f"{where}: unknown escape \\{e}")
    return "".join(out)


def literal(text):
    parts = []
    for ch in text:
        for unit in ch.encode("utf-16-le").hex(" ", 2).split():
            code = int(unit[2:4] + unit[0:2], 16)
            if 0x20 <= code < 0x7F and chr(code) not in '"\\?':
                parts.append(chr(code))
            else:
                parts.append(f"\\x{code:04x}\" u\"")
    return 'u"' + "".join(parts) + '"'


def write_if_changed(output, text):
    """Writes the file only when its text changes, so nothing rebuilds for nothing."""
    if not output.exists() or output.read_text() != text:
        output.write_text(text)


def main():
    root, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    modules = {}
    for path in sorted(root.glob("*/*.txt")):
        table = modules.setdefault(path.parent.name, {})
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not raw.strip() or raw.startswith("#"):
                continue
            m = LINE.match(raw)
            where = f"{path}:{number}"
            if not m:
                sys.exit(f"{where}: expected 'number text'")
            sid = int(m.group(1))
            if sid in table:
                sys.exit(f"{where}: string {sid} defined twice")
            table[sid] = unescape(m.group(2), where)
    lines = ['#include "resources/string_tables.h"', "", "namespace vx::resources {", "namespace {"]
    for name, table in sorted(modules.items()):
        lines.append(f"const StringEntry k_{name}[] = {{")
        for sid in sorted(table):
            lines.append(f"    {{{sid}u, {literal(table[sid])}}},")
        lines.append("};")
    lines.append("const StringTable kTables[] = {")
    for name in sorted(modules):
        lines.append(f'    {{"{name}", k_{name}, std::size(k_{name})}},')
    if not modules:
        lines.append("    {nullptr, nullptr, 0},")
    lines += ["};", "}  // namespace", "",
              "std::span<const StringTable> stringTables()", "{",
              f"    return {{kTables, {len(modules)}u}};", "}", "",
              "}  // namespace vx::resources", ""]
    write_if_changed(output, "\n".join(lines))


if __name__ == "__main__":
    main()
