#pragma once
// The drawing of the items that are edited on the report itself: a check
// box with its text, a grid of radio buttons with their texts, and the
// arrow button of a drop-down list.

#include <cstdint>

#include "engine/edit/check_box_state.h"
#include "engine/edit/radio_layout.h"
#include "platform/gdi/gdi.h"

struct RFValueList;

// The box is one text line of the DC's font high (at most the item); its
// text starts one and a half boxes from the box edge.
void rfPaintCheckBox(
    HDC dc, const RECT& item, RFCheckState state, const WCHAR* text, COLORREF color, bool leftText);
void rfPaintRadioButtons(HDC dc, const RFRadioLayout& layout, const RFValueList& codes,
    int32_t selected, COLORREF color);
// The arrow button at the item's right end (a sixth of its width further
// in when the list takes typing).
void rfPaintDropDownArrow(HDC dc, const RECT& item, bool allowEdit);
