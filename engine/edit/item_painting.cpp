/*
 * Draws check boxes, radio button grids and drop-down arrows straight onto a device context with
 * GDI calls. Check boxes and radio buttons take their size from the font selected in the DC, so
 * the caller has to select it first; the arrow button takes its width from the system's vertical
 * scroll bar. Each routine puts back the pen and any brush it replaced, but drawing text leaves
 * the transparent background mode and the text colour set on the DC.
 */
#include "engine/edit/item_painting.h"

#include <algorithm>

#include "engine/data/value_list.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// The inner ellipse of a chosen button is this much smaller on each side.
constexpr int32_t kDotInset = 3;
// A button sits this far from its cell's left edge.
constexpr int32_t kButtonIndent = 3;
// The third state's fill.
constexpr COLORREF kThirdStateFill = RGB(192, 192, 192);
// DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX draws an ampersand as itself
// instead of underlining the next character.
constexpr UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// The metrics start at zero so that a failed GetTextMetricsW falls back to the item's height. A 16
// pixel line in a 12 pixel item gives 12, and an item without height still gives 1.
int32_t boxSize(HDC dc, const RECT& item)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int32_t line = tm.tmHeight > 0 ? tm.tmHeight : item.bottom - item.top;
    return std::max<int32_t>(1, std::min<int32_t>(line, item.bottom - item.top));
}

}  // namespace

void rfPaintCheckBox(
    HDC dc, const RECT& item, RFCheckState state, const WCHAR* text, COLORREF color, bool leftText)
{
    const int32_t box = boxSize(dc, item);
    const int32_t top = item.top + (item.bottom - item.top - box) / 2;
    const int32_t left = leftText ? item.right - box - 1 : item.left + 1;
    const vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    const vx::gdi::GdiObject<HBRUSH> fill(
        CreateSolidBrush(state == RFCheckState::Third ? kThirdStateFill : RGB(255, 255, 255)));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Rectangle(dc, left, top, left + box, top + box);
    if (state == RFCheckState::Marked) {
        // The check mark: two strokes from the left middle down and up to
        // the top right.
        MoveToEx(dc, left + box / 4, top + box / 2, nullptr);
        // In a 16 pixel box the strokes run from (4, 8) to (7, 12) and on to (13, 4).
        LineTo(dc, left + box / 2 - 1, top + box * 3 / 4);
        LineTo(dc, left + box * 3 / 4 + 1, top + box / 4);
    }
    // The pen and brush must leave the DC before their owners go out of scope, since GDI does not
    // delete an object that is still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (!text || !*text)
        return;
    RECT area = item;
    if (leftText)
        area.right = item.right - box - box / 2;
    else
        area.left = item.left + box + box / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &area, kTextFlags);
}

// The layout has to be made for codes.used items, because each entry's cell follows from its row
// count. A selected index equal to codes.used, which rfRadioCurrent returns without a match,
// leaves every button unmarked.
void rfPaintRadioButtons(
    HDC dc, const RFRadioLayout& layout, const RFValueList& codes, int32_t selected, COLORREF color)
{
    if (layout.columns <= 0)
        return;
    // Limited to the cell height so that buttons in neighbouring rows do not overlap.
    const int32_t box = std::min(boxSize(dc, layout.item), layout.cellHeight);
    const vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    const vx::gdi::GdiObject<HBRUSH> fill(CreateSolidBrush(RGB(255, 255, 255)));
    const vx::gdi::GdiObject<HBRUSH> dot(CreateSolidBrush(color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    for (int32_t i = 0; i < codes.used; ++i) {
        const RECT cell = rfRadioCell(layout, i);
        const int32_t top = cell.top + (cell.bottom - cell.top) / 2 - box / 2;
        const int32_t left = cell.left + kButtonIndent;
        // Selected again for each button because a chosen one leaves the dot brush in the DC.
        SelectObject(dc, fill);
        Ellipse(dc, left, top, left + box, top + box);
        // A box of 6 or less has no room for an inner ellipse; a box of 16 gets one 10 wide.
        if (i == selected && box > 2 * kDotInset) {
            SelectObject(dc, dot);
            Ellipse(dc, left + kDotInset, top + kDotInset, left + box - kDotInset,
                top + box - kDotInset);
        }
        RECT area = cell;
        area.left = left + box + box / 2;
        if (const WCHAR* text = codes.entries[i].display)
            DrawTextW(dc, text, -1, &area, kTextFlags);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void rfPaintDropDownArrow(HDC dc, const RECT& item, bool allowEdit)
{
    const int32_t width = std::max(GetSystemMetrics(SM_CXVSCROLL), 1);
    const int32_t height = std::max<int32_t>(item.bottom - item.top - 2, 1);
    const int32_t right = item.right - 1 - (allowEdit ? width / 6 : 0);
    const RECT button{right - width, item.top + 1, right, item.top + 1 + height};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    // The raised edge, then the black triangle pointing down.
    const vx::gdi::GdiObject<HPEN> light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    const vx::gdi::GdiObject<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    // The edge is one path along the DC's current position: the light pen goes up the left side
    // and along the top, and the shadow pen goes on from that corner, so the order of the calls
    // matters.
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, button.left, button.bottom - 1, nullptr);
    LineTo(dc, button.left, button.top);
    LineTo(dc, button.right - 1, button.top);
    SelectObject(dc, shadow);
    LineTo(dc, button.right - 1, button.bottom - 1);
    LineTo(dc, button.left, button.bottom - 1);
    // The triangle is drawn as lines that shrink by two and move one right and one down. A button
    // 17 wide and 18 high gives base 11, half 5 and lines of 9, 7, 5, 3 and 1 pixels, starting 4
    // from the left and 7 from the top.
    const int32_t base = std::max(2, std::min(2 * width / 3, 2 * height - 1));
    const int32_t half = base / 2;
    int32_t length = std::max(2, 2 * half - 1);
    int32_t x = button.left + (width - length) / 2;
    int32_t y = button.top + (height - half + 1) / 2;
    const vx::gdi::GdiObject<HPEN> black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    SelectObject(dc, black);
    for (; length > 0; length -= 2, ++x, ++y) {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + length, y);
    }
    SelectObject(dc, old);
}
