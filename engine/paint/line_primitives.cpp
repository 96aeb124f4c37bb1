/*
 * Draws thin lines straight onto a device context. The dotted line depends on the report's
 * printing flag: a stock pen while printing, otherwise a one-pixel rectangle filled with a
 * monochrome pattern brush. The solid line ignores the report and chooses between a pen of the
 * given colour and a filled black rectangle.
 */
#include "engine/paint/line_primitives.h"

#include <cstdint>

#include "engine/base/report_record.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// A null report counts as not printing, so the dotted line then takes the pattern path.
bool printing(const RFReportRecord* report) { return report && (report->stateA & RF_A_PRINTING); }

// An 8 x 8 monochrome pattern (rows of 16 bits) whose set bits alternate
// along x (horizontal lines) or along y (vertical lines).
HBITMAP dotPattern(bool horizontal)
{
    // Each row takes two bytes because CreateBitmap wants rows padded to 16 bits; only the first
    // byte holds the 8 pixels. In a monochrome pattern brush clear bits take the text colour and
    // set bits the background colour, so the clear bits become the dots.
    uint8_t bits[16] = {};
    for (int row = 0; row < 8; ++row)
        bits[row * 2] = horizontal ? 0xAA : (row % 2 ? 0x00 : 0xFF);
    return CreateBitmap(8, 8, 1, 1, bits);
}

}  // namespace

void rfDrawDottedLine(RFReportRecord* report, HDC dc, int x1, int y1, int x2, int y2)
{
    bool horizontal = y1 == y2;
    COLORREF window = GetSysColor(COLOR_WINDOW);
    bool blackWindow = window == RGB(0, 0, 0);
    if (printing(report)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(blackWindow ? WHITE_PEN : BLACK_PEN));
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
        return;
    }
    // FillRect leaves out the right and bottom edges, so the ends are put in order first: x1 = 10,
    // x2 = 4, y1 = 7 gives the rectangle 4, 7, 10, 8.
    RECT r = horizontal ? RECT{x1 < x2 ? x1 : x2, y1, x1 < x2 ? x2 : x1, y1 + 1}
                        : RECT{x1, y1 < y2 ? y1 : y2, x1 + 1, y1 < y2 ? y2 : y1};
    const vx::gdi::GdiObject<HBITMAP> pattern(dotPattern(horizontal));
    const vx::gdi::GdiObject<HBRUSH> brush(pattern ? CreatePatternBrush(pattern) : nullptr);
    if (brush) {
        COLORREF oldText = SetTextColor(dc, blackWindow ? RGB(255, 255, 255) : RGB(0, 0, 0));
        COLORREF oldBack = SetBkColor(dc, window);
        FillRect(dc, &r, brush);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

void rfDrawLine(
    RFReportRecord* report, HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool rule)
{
    (void)report;
    // A zero extent becomes 1: from (10, 20) to (110, 20) the rectangle is 100 by 1. The colour
    // argument has no effect here.
    if (rule) {
        // The printer's pattern-rectangle escape in the platform's terms: a
        // filled black rectangle of the same place and size.
        int width = x1 == x2 ? 1 : x2 - x1;
        int height = y1 == y2 ? 1 : y2 - y1;
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        PatBlt(dc, x1, y1, width, height, PATCOPY);
        SelectObject(dc, old);
        return;
    }
    const vx::gdi::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    if (!pen)
        return;
    // Declared after the pen and so destroyed before it; the selection must not outlive the pen.
    const vx::gdi::Selection withPen(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}
