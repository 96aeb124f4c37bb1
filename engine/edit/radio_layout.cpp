/*
 * Divides an item into a grid of equal cells filled column by column, and maps between entry
 * index, cell and point. Painting and hit testing share one layout, so a click finds the button
 * drawn there.
 */
#include "engine/edit/radio_layout.h"

#include "engine/data/value_list.h"
#include "platform/base/wide_string.h"

RFRadioLayout rfRadioLayout(const RECT& item, int32_t items, int32_t columns)
{
    RFRadioLayout layout;
    layout.item = item;
    layout.items = items;
    if (columns <= 0 || items <= 0)
        return layout;
    // Rounded up: 5 items in 2 columns make 3 rows, and index 4 lies in column 1, row 1.
    layout.rows = (items + columns - 1) / columns;
    layout.cellHeight = (item.bottom - item.top) / layout.rows;
    layout.cellWidth = (item.right - item.left) / columns;
    if (layout.cellHeight > 0 && layout.cellWidth > 0)
        layout.columns = columns;
    return layout;
}

RECT rfRadioCell(const RFRadioLayout& layout, int32_t i)
{
    if (layout.columns <= 0)
        return {};
    const int32_t column = i / layout.rows;
    const int32_t row = i % layout.rows;
    const int32_t left = layout.item.left + column * layout.cellWidth;
    const int32_t top = layout.item.top + row * layout.cellHeight;
    return {left, top, left + layout.cellWidth, top + layout.cellHeight};
}

int32_t rfRadioItemAt(const RFRadioLayout& layout, int32_t x, int32_t y)
{
    // Checked before dividing, because a small negative offset would round to cell 0.
    if (layout.columns <= 0 || x < layout.item.left || y < layout.item.top)
        return -1;
    const int32_t row = (y - layout.item.top) / layout.cellHeight;
    const int32_t column = (x - layout.item.left) / layout.cellWidth;
    if (row >= layout.rows || column >= layout.columns)
        return -1;
    const int32_t i = row + layout.rows * column;
    // The last column may be partly empty: with 5 items in 3 rows, column 1, row 2 gives 5 and so
    // -1.
    return i < layout.items ? i : -1;
}

// The first equal entry wins; a null value matches none.
int32_t rfRadioCurrent(const RFValueList& codes, const WCHAR* value)
{
    for (int32_t i = 0; i < codes.used; ++i)
        if (codes.entries[i].data && value && lstrcmpW(codes.entries[i].data, value) == 0)
            return i;
    return codes.used;
}
