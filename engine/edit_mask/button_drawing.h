#pragma once
// The classic 3D look of the mask's buttons (spin buttons and the calendar's
// drop-down button): the border width a button's height allows, its face,
// its raised or pressed edges and the black lines of its arrow.

#include "platform/gdi/gdi.h"

// The colour of the arrows.
inline constexpr COLORREF RF_BUTTON_ARROW_COLOUR = 0;

// The border width of a button `height` pixels high: 2 above 4 pixels, 1 for
// 3 and 4, else none.
int rfButtonBorderWidth(int height);
void rfFillButtonRect(HDC dc, const RECT& rect, COLORREF colour);
// The outer and, for a border of 2, inner edges.
void rfDrawButtonEdges(HDC dc, const RECT& rect, int border, bool pressed);
void rfButtonLine(HDC dc, int x1, int y1, int x2, int y2);
