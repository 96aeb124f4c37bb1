#pragma once
// The bitmaps of controls: one cell of the system's check-box bitmap (check
// boxes and radio buttons in their states) on a background colour, the size
// of a cell, and the tree's expand and collapse buttons.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

// One cell of the check-box bitmap, column in the high 16 bits of `cell` and
// row in the low 16 bits, on a bitmap filled with the background colour;
// null when it cannot be made.  The caller deletes it.  `ownBitmap` asks
// for the report's own check-box bitmap, used only on systems of version 3
// and older.
HBITMAP osCheckBoxCellBitmap(uint32_t cell, COLORREF background, bool ownBitmap);
// The size of one cell, measured once for the process.
void osGetCheckBoxBitmapSize(int32_t* height, int32_t* width);
// The tree's button bitmap: expanded (`flag` 1) or collapsed, in the look
// of the themed system family (the theme helper's version test), else the
// classic one.
HBITMAP osLoadTreeBitmap(int32_t flag);
