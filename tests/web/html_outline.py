#!/usr/bin/env python3
"""Prints the outline of an HTML page as Python's own HTML parser reads it.

One line per positioned element with a place or size ("SPAN left=.. top=.. width=.. height=..:
text", its own text); one line per table row: "TH" or "TD" cells as "TH:text" or "TD:text"
joined by " | " (the text as the browser shows it, entities decoded, line
breaks as "\\n"); "ELEMENTS:" the sorted names of every element met; and
"UNBALANCED:" with the element names that were opened and not closed, or
closed and not open, in the order met (void elements aside; the end tags
that HTML lets a cell and a row leave out are implied)."""

import sys
from html.parser import HTMLParser

VOID = {"br", "img", "input", "hr", "meta", "link", "col"}
CELLS = ("td", "th")


class Outline(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None
        self.stack = []
        self.unbalanced = []
        self.elements = set()
        self.boxes = []  # positioned elements: [tag, style, text]
        self.box_stack = []

    def close_implied(self, tag):
        # Optional end tags: a cell ends at the next cell or row, a row at
        # the next row or the table's end.
        ends = {"td": CELLS, "th": CELLS, "tr": CELLS + ("tr",), "table": CELLS + ("tr",)}
        while self.stack and self.stack[-1] in ends.get(tag, ()):
            if self.stack[-1] == tag and tag in ("tr", "table"):
                break
            self.stack.pop()
            self.cell = None

    def handle_starttag(self, tag, attrs):
        self.elements.add(tag)
        if tag in CELLS + ("tr",):
            self.close_implied(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = [tag.upper(), ""]
            if self.rows:
                self.rows[-1].append(self.cell)
        elif tag == "br" and self.cell is not None:
            self.cell[1] += "\\n"
        style = dict(attrs).get("style")
        parts = [p.split(":", 1) for p in (style or "").split(";") if ":" in p]
        placed = {k.strip(): v.strip() for k, v in parts}
        keys = [k for k in ("left", "top", "width", "height") if k in placed]
        if "position" in placed and keys and tag not in VOID:
            self.boxes.append([tag.upper(), " ".join(f"{k}={placed[k]}" for k in keys), ""])
            self.box_stack.append((tag, len(self.boxes) - 1))
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if tag in CELLS:
            self.cell = None
        if self.box_stack and self.box_stack[-1][0] == tag:
            self.box_stack.pop()
        if tag in ("tr", "table"):
            self.close_implied(tag)
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()
        else:
            self.unbalanced.append("/" + tag)

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[1] += data
        if self.box_stack:
            self.boxes[self.box_stack[-1][1]][2] += data


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    outline = Outline()
    outline.feed(text)
    outline.close()
    for tag, placed, text in outline.boxes:
        print(f"{tag} {placed}: {text.strip()}")
    for row in outline.rows:
        print(" | ".join(f"{kind}:{text.strip()}" for kind, text in row))
    print("ELEMENTS:" + ",".join(sorted(outline.elements)))
    print("UNBALANCED:" + ",".join(outline.unbalanced + outline.stack))


if __name__ == "__main__":
    main()
