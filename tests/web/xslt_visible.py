#!/usr/bin/env python3
"""Prints what an XHTML page shows, band by band, as Python's XML parser reads it.

The argument is an XML file: an XHTML page, or what an XSLT processor made of
an XML web page's row data.  A band is an element whose id ends in "_header",
"_footer", "_summary", "_detail_" and a row, or another band name.  One line
per band, sorted by id: the id, then for each child element of the band, in
order, what it shows joined by " | " (elements that show nothing, such as
grid lines, left out): its text (stripped); a text field's
value in brackets; "[x]" or "[ ]" for a check box or radio button and its
value; a list's selected option as "(value)".  Lines that differ between the
page and the transformed data tell a row or a value that did not come
through."""

import re
import sys
import xml.etree.ElementTree as ET

BAND = re.compile(
    r"_(header\d*|footer|summary|background|foreground|detail_-?\d+|"
    r"groupheader\d+_\d+|grouptrailer\d+_\d+)$")


def local(tag):
    return tag.rsplit("}", 1)[-1]


# Elements whose content a browser does not show.
HIDDEN = {"script", "style"}


def visible_text(element):
    if local(element.tag) in HIDDEN:
        return ""
    text = element.text or ""
    for child in element:
        if isinstance(child.tag, str):
            text += visible_text(child)
        text += child.tail or ""
    return text


def shows(element):
    parts = []
    text = visible_text(element).strip()
    if text:
        parts.append(text)
    for node in element.iter():
        name = local(node.tag)
        kind = node.get("type", "")
        if name == "input" and kind in ("text", "password"):
            parts.append("[" + node.get("value", "") + "]")
        elif name == "input" and kind in ("checkbox", "radio"):
            parts.append(("[x] " if node.get("checked") else "[ ] ") + node.get("value", ""))
        elif name == "select":
            chosen = [o.get("value", "") for o in node if local(o.tag) == "option"
                      and o.get("selected")]
            parts.append("(" + ",".join(chosen) + ")")
    return " ~ ".join(parts)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    bands = {}
    for element in root.iter():
        band_id = element.get("id", "")
        if BAND.search(band_id):
            shown = [shows(child) for child in element
                     if isinstance(child.tag, str) and local(child.tag) not in HIDDEN]
            bands[band_id] = [text for text in shown if text]
    for band_id in sorted(bands):
        print(band_id + ": " + " | ".join(bands[band_id]))


if __name__ == "__main__":
    main()
