#pragma once
// Font creation through the substitution table: every font the engine makes
// for painting, printing, edit fields and objects comes from here.

#include "platform/gdi/gdi.h"

// Creates the font with its face lower-cased and substituted, and character
// set 0 taken as the default character set; the description is not changed.
HFONT shCreateFontIndirect(const LOGFONTW* font);
// The same substitution for the fourteen creation arguments; the character
// set is passed on as given.
HFONT shCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
    DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);

// The font's size in points as the device (the screen's when null) shows
// it: (cell height - internal leading) * 72 / vertical dots per inch, rounded.
int shFontPointSize(HDC dc, const LOGFONTW* font);

// Start-up: finds the user-interface face ("Tahoma" when the screen has it,
// else "Arial") and makes "VX Sans Serif" stand for it in this process.
void shInitDefaultFont();
