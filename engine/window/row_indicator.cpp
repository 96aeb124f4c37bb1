/*
 * Keeps the focus indicator's kind, bitmap and offset in the report's paint cache and works out
 * which pixels it covers at a row. rfShowRowIndicator writes those fields, and the test and redraw
 * functions read them back. Setting an indicator invalidates nothing, so a change shows at once
 * only when the caller also has the row redrawn. The arrow bitmap is made apart from any report
 * and reaches the cache only when a caller passes it in.
 */
#include "engine/window/row_indicator.h"

#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/data/row_positions.h"
#include "engine/layout/output_state_of.h"
#include "engine/paint/paint_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"

namespace {

// The arrow's size in pixels and the colour the painter leaves out.
constexpr int kArrowWidth = 9;
constexpr int kArrowHeight = 13;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

}  // namespace

void rfShowRowIndicator(RFReportRecord* report, int32_t kind, HBITMAP bitmap)
{
    RFOutputState* output = rfOutputStateOf(report);
    RFPaintCache* cache = output ? rfPaintCacheOf(report) : nullptr;
    if (!cache)
        return;
    // Without a paint cache the request is dropped, not kept for later.
    cache->focusKind = static_cast<int16_t>(kind);
    // For the other kinds the handle is cleared, so the cache does not hold on to a bitmap its
    // owner may delete.
    cache->focusBitmap =
        kind == RF_INDICATOR_ARROW || kind == RF_INDICATOR_PICTURE ? bitmap : nullptr;
    cache->focusX = 0;
    cache->focusY = 0;
}

HBITMAP rfBuiltInRowIndicator()
{
    const vx::gdi::ScreenDc screen(GetDC(nullptr));
    const vx::gdi::MemoryDc dc(CreateCompatibleDC(screen));
    // Made compatible with the screen and not with the memory DC: a new memory DC holds a
    // monochrome bitmap, which would lose the magenta.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, kArrowWidth, kArrowHeight) : nullptr;
    if (bitmap) {
        const vx::gdi::Selection onBitmap(dc, bitmap);
        {
            const vx::gdi::GdiObject<HBRUSH> background(CreateSolidBrush(kMagenta));
            const RECT all{0, 0, kArrowWidth, kArrowHeight};
            FillRect(dc, &all, background);
        }
        // With 9 by 13 pixels the corners are (2,2), (7,6) and (2,10), so the tip points right,
        // halfway between the other two.
        const POINT arrow[3] = {{2, 2}, {kArrowWidth - 2, kArrowHeight / 2}, {2, kArrowHeight - 3}};
        const vx::gdi::Selection black(dc, GetStockObject(BLACK_BRUSH));
        Polygon(dc, arrow, 3);
    }
    return bitmap;
}

bool rfRowIndicatorShown(const RFReportRecord* report)
{
    const RFOutputState* output = report ? report->output : nullptr;
    const RFPaintCache* cache = output ? output->paint : nullptr;
    return cache && cache->focusKind != RF_INDICATOR_NONE;
}

void rfRedrawRowIndicator(RFReportRecord* report, int32_t row)
{
    const RFOutputState* output = report ? report->output : nullptr;
    const RFPaintCache* cache = output ? output->paint : nullptr;
    RECT rect{};
    // rfGetRowRect comes last because it fills rect; the code below relies on that.
    if (!report->window || !cache || cache->focusKind == RF_INDICATOR_NONE ||
        (report->stateB & RF_B_REDRAW_OFF) || !rfGetRowRect(report, &rect, row))
        return;
    // An arrow or picture without a bitmap falls through to the four edges below.
    if (cache->focusBitmap && cache->focusKind != RF_INDICATOR_FOCUS_RECT) {
        BITMAP info{};
        GetObjectW(cache->focusBitmap, sizeof info, &info);
        // The bitmap moves with the horizontal scrolling: at scroll position 40 it starts 40
        // pixels further left.
        const int32_t left = rect.left + cache->focusX - report->hScrollPosition[0];
        const int32_t top = rect.top + cache->focusY;
        const RECT box{left, top, left + info.bmWidth, top + info.bmHeight};
        rfInvalidateReport(report, &box, TRUE);
        return;
    }
    // The focus rectangle starts a pixel above the row.
    rect.top -= 1;
    // Right and bottom are exclusive, hence the minus 1. A row from y 20 to 40 gives a top edge of
    // 19 to 20 and a bottom edge of 39 to 40; the inside is left alone.
    const RECT edges[4] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + 1, rect.bottom},
        {rect.right - 1, rect.top, rect.right, rect.bottom},
    };
    for (const RECT& edge : edges)
        rfInvalidateReport(report, &edge, TRUE);
}
