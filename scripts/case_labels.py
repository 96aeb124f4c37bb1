#!/usr/bin/env python3
"""Check that the engine's case labels name their values.

A case label of a bare number ("case 12:") says nothing of what the value
stands for; the engine names its codes (messages, events, kinds, types) and
its labels use the names.  The labels that are still bare are counted file
by file below, and the list may only shrink: a file with more bare labels
than listed fails, and so does a listed file that has fewer (lower its count,
or remove it from the list, once its labels have names).

Usage: case_labels.py ROOT   (prints each problem, exits 1 on any)
"""
import re
import sys

import counted_list

# The bare case labels left, as "file": count: the host's result type codes
# that have no name of their own, the number of parts of a dotted column
# name, and expression kinds that no function builds.
BARE_LABELS = {
    "engine/expr/expr_functions.cpp": 8,
    "engine/expr/expr_parser.cpp": 3,
    "engine/expr/expr_tree.cpp": 3,
}

BARE = re.compile(r"\bcase\s+-?[0-9]+\s*:")


def bare_counts(root):
    """The number of bare case labels of each engine file that has any."""
    return counted_list.counts(root, BARE, ["engine"])


def check(root, listed=None):
    """The list of problems in the tree at `root`, as text lines; `listed`
    replaces the list of allowed bare labels."""
    return counted_list.check(bare_counts(root), BARE_LABELS if listed is None else listed,
                              "scripts/case_labels.py", "bare case labels", "name the values")


if __name__ == "__main__":
    sys.exit(counted_list.main(sys.argv, check, __doc__.strip().splitlines()[-1]))
