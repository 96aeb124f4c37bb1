#!/usr/bin/env python3
"""Compile the text dialog templates and menus into a C++ source.

Each folder under the dialogs and menus directories is one module; each of
its .txt files holds any number of templates.  Blank lines and lines starting
with "#" are skipped; texts are in double quotes with the escapes of the
string tables.

    dialog 11                      (a number, or a name)
    caption "Reportflow Error"
    style DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    rect 0 0 260 130               (x y width height in dialog units)
    font 8 "MS Sans Serif"
    control BUTTON 1 "OK" 105 108 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
    end

Controls are always WS_CHILD | WS_VISIBLE; WS_EX_* names in a style go to
the extended style.

    menu 28
    popup "Context"
      item 20 "&Copy" grayed checked
      separator
    end
    end
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from gen_string_tables import literal, unescape, write_if_changed  # noqa: E402

STYLES = {
    "WS_POPUP": 0x80000000, "WS_CHILD": 0x40000000, "WS_VISIBLE": 0x10000000,
    "WS_DISABLED": 0x08000000, "WS_CLIPSIBLINGS": 0x04000000, "WS_CLIPCHILDREN": 0x02000000,
    "WS_CAPTION": 0x00C00000, "WS_BORDER": 0x00800000, "WS_DLGFRAME": 0x00400000,
    "WS_VSCROLL": 0x00200000, "WS_HSCROLL": 0x00100000, "WS_SYSMENU": 0x00080000,
    "WS_THICKFRAME": 0x00040000, "WS_GROUP": 0x00020000, "WS_TABSTOP": 0x00010000,
    "DS_ABSALIGN": 0x01, "DS_SYSMODAL": 0x02, "DS_3DLOOK": 0x04, "DS_FIXEDSYS": 0x08,
    "DS_NOFAILCREATE": 0x10, "DS_LOCALEDIT": 0x20, "DS_SETFONT": 0x40, "DS_MODALFRAME": 0x80,
    "DS_NOIDLEMSG": 0x100, "DS_SETFOREGROUND": 0x200, "DS_CONTROL": 0x400, "DS_CENTER": 0x800,
    "DS_CENTERMOUSE": 0x1000, "DS_CONTEXTHELP": 0x2000,
    "ES_LEFT": 0, "ES_CENTER": 1, "ES_RIGHT": 2, "ES_MULTILINE": 4, "ES_UPPERCASE": 8,
    "ES_LOWERCASE": 0x10, "ES_PASSWORD": 0x20, "ES_AUTOVSCROLL": 0x40, "ES_AUTOHSCROLL": 0x80,
    "ES_NOHIDESEL": 0x100, "ES_READONLY": 0x800, "ES_WANTRETURN": 0x1000, "ES_NUMBER": 0x2000,
    "SS_LEFT": 0, "SS_CENTER": 1, "SS_RIGHT": 2, "SS_ICON": 3, "SS_BLACKRECT": 4,
    "SS_GRAYRECT": 5, "SS_WHITERECT": 6, "SS_BLACKFRAME": 7, "SS_GRAYFRAME": 8,
    "SS_WHITEFRAME": 9, "SS_SIMPLE": 0xB, "SS_LEFTNOWORDWRAP": 0xC, "SS_ETCHEDHORZ": 0x10,
    "SS_NOPREFIX": 0x80, "SS_NOTIFY": 0x100, "SS_CENTERIMAGE": 0x200, "SS_SUNKEN": 0x1000,
    "BS_PUSHBUTTON": 0, "BS_DEFPUSHBUTTON": 1, "BS_CHECKBOX": 2, "BS_AUTOCHECKBOX": 3,
    "BS_RADIOBUTTON": 4, "BS_3STATE": 5, "BS_AUTO3STATE": 6, "BS_GROUPBOX": 7,
    "BS_AUTORADIOBUTTON": 9, "BS_LEFTTEXT": 0x20,
    "LBS_NOTIFY": 1, "LBS_SORT": 2, "LBS_NOREDRAW": 4, "LBS_MULTIPLESEL": 8,
    "LBS_HASSTRINGS": 0x40, "LBS_USETABSTOPS": 0x80, "LBS_NOINTEGRALHEIGHT": 0x100,
    "LBS_WANTKEYBOARDINPUT": 0x400, "LBS_EXTENDEDSEL": 0x800, "LBS_DISABLENOSCROLL": 0x1000,
    "CBS_SIMPLE": 1, "CBS_DROPDOWN": 2, "CBS_DROPDOWNLIST": 3, "CBS_AUTOHSCROLL": 0x40,
    "CBS_SORT": 0x100, "CBS_HASSTRINGS": 0x200, "CBS_NOINTEGRALHEIGHT": 0x400,
    "SBS_HORZ": 0, "SBS_VERT": 1,
}
EX_STYLES = {
    "WS_EX_DLGMODALFRAME": 0x1, "WS_EX_NOPARENTNOTIFY": 0x4, "WS_EX_TOPMOST": 0x8,
    "WS_EX_TRANSPARENT": 0x20, "WS_EX_TOOLWINDOW": 0x80, "WS_EX_WINDOWEDGE": 0x100,
    "WS_EX_CLIENTEDGE": 0x200, "WS_EX_CONTEXTHELP": 0x400, "WS_EX_RIGHT": 0x1000,
    "WS_EX_RTLREADING": 0x2000, "WS_EX_LEFTSCROLLBAR": 0x4000, "WS_EX_CONTROLPARENT": 0x10000,
    "WS_EX_STATICEDGE": 0x20000,
}
DEFAULT_DIALOG_STYLE = (STYLES["WS_POPUP"] | STYLES["WS_CAPTION"] | STYLES["WS_SYSMENU"]
                        | STYLES["DS_MODALFRAME"])
MENU_FLAGS = {"grayed": 0x1, "disabled": 0x2, "checked": 0x8}
MF_POPUP, MF_SEPARATOR, MF_END = 0x10, 0x800, 0x80
TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')


class Text(str):
    """A quoted text, told apart from a bare word."""


def tokens(line, where):
    out, pos = [], 0
    line = line.strip()
    while pos < len(line):
        m = TOKEN.match(line, pos)
        if not m:
            sys.exit(f"{where}: unterminated text")
        out.append(Text(unescape(m.group(1), where)) if m.group(1) is not None else m.group(2))
        pos = m.end()
        while pos < len(line) and line[pos].isspace():
            pos += 1
    return out


def number(word, where):
    try:
        return int(word, 0)
    except ValueError:
        sys.exit(f"{where}: expected a number, found {word!r}")


def styles(words, where):
    style = ex = 0
    for word in " ".join(words).replace("|", " ").split():
        if word in STYLES:
            style |= STYLES[word]
        elif word in EX_STYLES:
            ex |= EX_STYLES[word]
        elif re.fullmatch(r"0[xX][0-9a-fA-F]+|\d+", word):
            style |= int(word, 0)
        else:
            sys.exit(f"{where}: unknown style {word}")
    return style, ex


def ident(word, where):
    if isinstance(word, Text) or not re.fullmatch(r"\d+|[A-Za-z_][A-Za-z0-9_]*", word):
        sys.exit(f"{where}: expected a number or a name")
    return (int(word), "") if word.isdigit() else (0, word)


def menu_flags(words, where):
    flags = 0
    for word in words:
        if word not in MENU_FLAGS:
            sys.exit(f"{where}: unknown flag {word}")
        flags |= MENU_FLAGS[word]
    return flags


def text_arg(word, where):
    if not isinstance(word, Text):
        sys.exit(f"{where}: expected a text in double quotes")
    return word


def read(path, module, dialogs, menus):
    current, stack = None, []
    for number_, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number_}"
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        t = tokens(raw, where)
        key = t[0]
        if current is None:
            if key not in ("dialog", "menu") or len(t) != 2:
                sys.exit(f"{where}: expected 'dialog <id>' or 'menu <id>'")
            rid, name = ident(t[1], where)
            if key == "dialog":
                current = {"kind": "dialog", "module": module, "id": rid, "name": name, "caption": "",
                           "cls": "", "style": DEFAULT_DIALOG_STYLE, "ex": 0, "rect": (0, 0, 100, 100),
                           "font": (0, ""), "controls": []}
            else:
                current = {"kind": "menu", "module": module, "id": rid, "name": name, "items": []}
                stack = [0]
            continue
        if current["kind"] == "dialog":
            if key == "end" and len(t) == 1:
                dialogs.append(current)
                current = None
            elif key == "caption" and len(t) == 2:
                current["caption"] = text_arg(t[1], where)
            elif key == "class" and len(t) == 2:
                current["cls"] = text_arg(t[1], where)
            elif key == "style":
                current["style"], current["ex"] = styles(t[1:], where)
            elif key == "rect" and len(t) == 5:
                current["rect"] = tuple(number(w, where) for w in t[1:])
            elif key == "font" and len(t) == 3:
                current["font"] = (number(t[1], where), text_arg(t[2], where))
                current["style"] |= STYLES["DS_SETFONT"]
            elif key == "control" and len(t) >= 8:
                style, ex = styles(t[8:], where)
                current["controls"].append({
                    "cls": t[1], "id": number(t[2], where), "text": text_arg(t[3], where),
                    "rect": tuple(number(w, where) for w in t[4:8]),
                    "style": style | STYLES["WS_CHILD"] | STYLES["WS_VISIBLE"], "ex": ex})
            else:
                sys.exit(f"{where}: unexpected line in a dialog")
        else:
            level = len(stack) - 1
            items = current["items"]
            if key == "end" and len(t) == 1:
                if level == 0:
                    menus.append(current)
                    current = None
                else:
                    items.append((level, MF_END, 0, ""))
                    stack.pop()
            elif key == "popup" and len(t) >= 2:
                items.append((level, MF_POPUP | menu_flags(t[2:], where), 0, text_arg(t[1], where)))
                stack.append(0)
            elif key == "item" and len(t) >= 3:
                items.append((level, menu_flags(t[3:], where), number(t[1], where), text_arg(t[2], where)))
            elif key == "separator" and len(t) == 1:
                items.append((level, MF_SEPARATOR, 0, ""))
            else:
                sys.exit(f"{where}: unexpected line in a menu")
    if current is not None:
        sys.exit(f"{path}: missing 'end'")


def collect(root, dialogs, menus):
    if root.is_dir():
        for path in sorted(root.glob("*/*.txt")):
            read(path, path.parent.name, dialogs, menus)


def opt(text):
    return literal(text) if text else "nullptr"


def main():
    dialog_root, menu_root, output = (pathlib.Path(a) for a in sys.argv[1:4])
    dialogs, menus = [], []
    collect(dialog_root, dialogs, menus)
    collect(menu_root, dialogs, menus)
    lines = ['#include "resources/ui_resources.h"', "", "namespace vx::resources {", "namespace {"]
    for n, d in enumerate(dialogs):
        lines.append(f"const DialogItemResource kItems{n}[] = {{")
        for c in d["controls"]:
            x, y, cx, cy = c["rect"]
            lines.append(f'    {{{literal(c["cls"])}, {c["id"]}, {literal(c["text"])}, {c["style"]:#x}u, '
                         f'{c["ex"]:#x}u, {x}, {y}, {cx}, {cy}}},')
        if not d["controls"]:
            lines.append("    {nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0},")
        lines.append("};")
    lines.append("const DialogResource kDialogs[] = {")
    for n, d in enumerate(dialogs):
        x, y, cx, cy = d["rect"]
        size, face = d["font"]
        lines.append(f'    {{"{d["module"]}", {d["id"]}u, {opt(d["name"])}, {literal(d["caption"])}, '
                     f'{opt(d["cls"])}, {d["style"]:#x}u, {d["ex"]:#x}u, {x}, {y}, {cx}, {cy}, {size}, '
                     f'{opt(face)}, kItems{n}, {len(d["controls"])}}},')
    if not dialogs:
        lines.append("    {nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0},")
    lines.append("};")
    for n, m in enumerate(menus):
        lines.append(f"const MenuItemResource kMenu{n}[] = {{")
        for level, flags, mid, text in m["items"]:
            lines.append(f"    {{{level}, {flags:#x}u, {mid}u, {literal(text)}}},")
        if not m["items"]:
            lines.append('    {0, 0, 0, u""},')
        lines.append("};")
    lines.append("const MenuResource kMenus[] = {")
    for n, m in enumerate(menus):
        lines.append(f'    {{"{m["module"]}", {m["id"]}u, {opt(m["name"])}, kMenu{n}, {len(m["items"])}}},')
    if not menus:
        lines.append("    {nullptr, 0, nullptr, nullptr, 0},")
    lines += ["};", "}  // namespace", "",
              "std::span<const DialogResource> dialogResources()", "{",
              f"    return {{kDialogs, {len(dialogs)}u}};", "}", "",
              "std::span<const MenuResource> menuResources()", "{",
              f"    return {{kMenus, {len(menus)}u}};", "}", "",
              "}  // namespace vx::resources", ""]
    write_if_changed(output, "\n".join(lines))


if __name__ == "__main__":
    main()
