#pragma once
// The small check-box and radio-button bitmaps that the in-place editors
// draw, recoloured to the current system colours.

#include <array>

#include "platform/gdi/gdi.h"

// One 13 x 13, 4-bit bitmap as loaded at start-up: its colour table, its
// pixels (bottom-up rows of 8 bytes) and, for each colour of the standard
// 16-colour palette, the index of the nearest colour-table entry.
struct ShCheckBitmap {
    bool loaded = false;
    BITMAPINFOHEADER header{};
    std::array<RGBQUAD, 16> colors{};
    std::array<BYTE, 8 * 13> bits{};
    std::array<BYTE, 16> colorMap{};
};

// Loads the bitmap records and adds the atoms "MAINPROC3D", "SHADOW3D" and
// "BORDER3D"; only the first call in the process does anything.
void sh3DInit();

// The record of bitmap resource `id` (null before sh3DInit, or when the
// bitmap is not one of the records or failed to load).
const ShCheckBitmap* shCheckBitmapRecord(int id);

// A check box (kind 2) or radio button (kind 4) in the current system
// colours; style 1 or 0 picks the look, state is 1 checked or selected, 0
// clear, 2 the third state.  Other kinds answer null.  The caller deletes
// the bitmap.  The colour is not used.
HBITMAP shLoad3DBitmap(HDC dc, int kind, int state, COLORREF color, int style);
