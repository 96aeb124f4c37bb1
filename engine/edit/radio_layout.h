#pragma once
// The grid of a radio-button item: the column's code table laid out in
// `columns` columns (the column's limit), filled column by column, one cell
// per pair.

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

struct RFValueList;

struct RFRadioLayout {
    RECT item{};
    int32_t items = 0;
    int32_t columns = 0;  // 0: nothing is laid out
    int32_t rows = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

RFRadioLayout rfRadioLayout(const RECT& item, int32_t items, int32_t columns);
// The cell of item i (column i / rows, row i mod rows).
RECT rfRadioCell(const RFRadioLayout& layout, int32_t i);
// The item under a point inside the item, -1 for none.
int32_t rfRadioItemAt(const RFRadioLayout& layout, int32_t x, int32_t y);
// The first pair whose data value is the value text (exactly); the number
// of pairs when none is.
int32_t rfRadioCurrent(const RFValueList& codes, const WCHAR* value);
