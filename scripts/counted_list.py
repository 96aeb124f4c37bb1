"""Counts of a pattern in the project's sources, file by file, checked
against a list that may only shrink: a file with more than its listed count
fails, and so does a listed file with fewer (its count is lowered, or it
leaves the list, as the places are mended).  The checks of case labels and
of drawing calls are made of it."""
import pathlib

SOURCE_SUFFIXES = {".h", ".cpp"}


def counts(root, pattern, folders, skip=()):
    """The number of matches of `pattern` in each source file under the
    `folders` of `root` (none that `skip` names, or under a folder it
    names) that has any."""
    root = pathlib.Path(root)
    found = {}
    for folder in folders:
        top = root / folder
        if not top.is_dir():
            continue
        for path in sorted(top.rglob("*")):
            if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
                continue
            name = path.relative_to(root).as_posix()
            if any(name == s or name.startswith(s.rstrip("/") + "/") for s in skip):
                continue
            n = len(pattern.findall(path.read_text(encoding="utf-8", errors="replace")))
            if n:
                found[name] = n
    return found


def check(found, allowed, script, what, mend):
    """The problems of the counts `found` against the list `allowed`, as text
    lines naming the list's `script`, what is counted and how to mend it."""
    problems = []
    for name in sorted(set(found) | set(allowed)):
        n, kept = found.get(name, 0), allowed.get(name, 0)
        if n > kept:
            problems.append(f"{name}: {n} {what}, {kept} listed in {script}; {mend}")
        elif n < kept:
            problems.append(f"{name}: {n} {what}, {kept} listed in {script}; "
                            f"lower the count in the list")
    return problems


def main(argv, check_tree, usage):
    if len(argv) != 2:
        print(usage)
        return 2
    problems = check_tree(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0
