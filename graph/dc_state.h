#pragma once
// The drawing state kept while graph text or a shape draws: what was
// selected and set before, put back when the drawing ends.

#include "platform/gdi/gdi_owners.h"

struct BGRDCState {
    vx::gdi::GdiObject<HFONT> font;  // the font made for the drawing
    HGDIOBJ previousFont = nullptr;
    HGDIOBJ previousBrush = nullptr;
    HGDIOBJ previousPen = nullptr;
    COLORREF previousTextColour = 0;
    COLORREF previousBackColour = 0;
    int previousBackMode = 0;
    bool backModeChanged = false;
    UINT previousAlign = 0;
};
