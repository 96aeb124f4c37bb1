#pragma once
// The drop-down list of a drop-down-list column ("vxrflbg110"): filled
// from the column's code table, placed under (or over) its field, shown and
// hidden, and stepped through from the keyboard.

#include <cstdint>

#include "platform/base/types.h"
#include "platform/window/window.h"

struct RFValueList;

// Fills the list from the code table from entry `first` on (0 empties it
// first): the display text of every pair that is the first of its display
// text and the first of its data value.  A null list does nothing.
void rfFillCodeList(const RFValueList* codes, HWND list, int32_t first);

// The list's height for its items in a column font of `fontHeight` pixels:
// at least one, at most eight lines of fontHeight + 1 pixels, and a pixel.
int32_t rfListPopupHeight(int32_t items, int32_t fontHeight);

// Places the list under the field's window rectangle `field` (screen
// coordinates), or over it when it would leave the screen at the bottom,
// `height` pixels high and as wide as the field; moved left to stay on the
// screen.  The rectangle it is placed at.
RECT rfPlaceListPopup(HWND list, const RECT& field, int32_t height);

// The index after stepping the list's selection from `selected` (-1 none,
// `prefixMatch` then the item the field's text begins, -1 for none) by +1
// or -1 in a list of `count` items; -1 when the step changes nothing.
int32_t rfListStep(int32_t selected, int32_t prefixMatch, int32_t count, int32_t step);
