#!/usr/bin/env python3
"""Check that every include of the project's own headers points down.

The layers are folders at the top of the tree, lowest first; a layer's code
includes its own headers and those of the layers below it.  Inside a layer
whose sub-folders have an order, a sub-folder includes its own headers and
those of the sub-folders before it; a lower folder reaches a higher one only
through a hook that it declares and the higher one installs.  The engine's
folders have an order too; the wrong-way includes it still holds are listed
one by one below, and the list may only shrink: an include that points up
and is not listed fails, and so does a listed one that no longer points up.
Tests under tests/<layer>/ may include that layer and the ones below;
benchmarks may include every layer.

The tables below are the one place where the order is kept: a new layer or a
new sub-folder of an ordered layer fails the check until it is given its place.
Layers and folders that do not exist yet are skipped.

Usage: include_order.py ROOT   (prints each wrong include, exits 1 on any)
"""
import pathlib
import re
import sys

# Lowest first.  Peers are the outside libraries the project ships for itself
# and its tests; they use only the platform and the runtime.  Drivers are
# database drivers built as shared libraries over the engine's transaction
# block.
LAYERS = ["resources", "platform", "runtime", "peers", "engine", "drivers", "graph", "web",
          "export", "ole", "plugin", "activex", "host"]

# Layers whose code may include only the layers named here (besides itself).
ONLY = {"peers": {"platform", "runtime"}}

# Sub-folders of a layer, lowest first.  A file belongs to the longest entry
# that its path starts with (so "os/text" holds runtime/os/text/*, and
# "window" holds platform/window/controls/*).
SUBFOLDERS = {
    "platform": ["base", "com", "nls", "kernel", "settings", "resources", "display", "gdi",
                 "window", "ui", "print", "npapi"],
    "runtime": ["memory", "containers", "strings", "com", "layout", "swap", "values", "locale", "format",
                "context", "registry", "module", "os/text", "os/files", "os/paths", "loaders",
                "template", "fonts", "imagelist", "printer", "propsheet", "startup"],
    "engine": ["base", "expr", "data", "grouping", "model", "controls", "image", "database", "sql", "import",
               "layout", "paint", "pictures", "edit_mask", "window", "edit", "print", "files", "library", "crosstab", "nested", "grid", "api"],
    "web": ["render", "html", "xhtml", "context"],
}

# The engine's includes that still point up its order, as "file: include";
# none is left, and a new one fails.
WRONG_WAY = [
]

# Top-level folders that hold no layer's code.
NOT_LAYERS = {"tests", "bench", "scripts", "cmake", "docs"}

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def folder_of(layer, parts):
    """The ordered sub-folder of a path inside a layer, or None."""
    order = SUBFOLDERS.get(layer)
    if order is None:
        return None
    best = None
    for entry in order:
        e = entry.split("/")
        if parts[:len(e)] == e and (best is None or len(e) > len(best.split("/"))):
            best = entry
    return best


def place(parts):
    """(layer index, layer, sub-folder index or None) of a path in the tree."""
    layer = parts[0]
    index = LAYERS.index(layer)
    order = SUBFOLDERS.get(layer)
    if order is None or len(parts) < 3:
        return index, layer, None
    sub = folder_of(layer, parts[1:-1])
    return index, layer, (order.index(sub) if sub is not None else None)


def source_files(root):
    for path in sorted(root.rglob("*")):
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            rel = path.relative_to(root)
            if rel.parts[0].startswith((".", "build")):
                continue
            yield rel


def check(root, wrong_way=None):
    """The list of problems in the tree at `root`, as text lines; `wrong_way`
    replaces the list of allowed wrong-way includes."""
    root = pathlib.Path(root)
    allowed = set(WRONG_WAY if wrong_way is None else wrong_way)
    seen = set()
    problems = []
    for rel in source_files(root):
        parts = list(rel.parts)
        top = parts[0]
        if top == "bench" or len(parts) == 1:
            continue
        if top == "tests":
            # A test program of a layer sees that layer and the ones below.
            if len(parts) < 3 or parts[1] not in LAYERS:
                continue
            limit, ordered = LAYERS.index(parts[1]), None
        elif top in NOT_LAYERS:
            continue
        elif top not in LAYERS:
            problems.append(f"{rel}: folder '{top}' is not a layer in scripts/include_order.py")
            continue
        else:
            limit, _, ordered = place(parts)
            if ordered is None and top in SUBFOLDERS:
                problems.append(f"{rel}: folder '{'/'.join(parts[:-1])}' has no place in the "
                                f"order of {top} in scripts/include_order.py")
                continue
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1).split("/")
            if target[0] not in LAYERS or len(target) < 2:
                continue
            t_layer, t_name, t_sub = place(target)
            where = f"{rel}:{number}: includes {m.group(1)}"
            if t_layer > limit:
                problems.append(f"{where}, a higher layer ({t_name})")
            elif top in ONLY and t_name != top and t_name not in ONLY[top]:
                problems.append(f"{where}: {top} include only "
                                f"{' and '.join(sorted(ONLY[top]))}")
            elif top != "tests" and t_layer == limit and ordered is not None:
                if t_sub is None:
                    problems.append(f"{where}, a folder with no place in the order")
                elif t_sub > ordered:
                    listed = f"{rel.as_posix()}: {m.group(1)}"
                    if listed in allowed:
                        seen.add(listed)
                        continue
                    problems.append(f"{where}, a higher folder of {t_name} "
                                    f"({SUBFOLDERS[t_name][t_sub]} is above "
                                    f"{SUBFOLDERS[t_name][ordered]})")
    for listed in sorted(allowed - seen):
        problems.append(f"{listed}: listed in WRONG_WAY of scripts/include_order.py but no "
                        f"longer a wrong-way include; remove it from the list")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
